# Shared by scripts/run and scripts/test: installs the Debian packages the build
# needs when any of them is missing.
BUILD_PACKAGES="cmake g++ make qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-qpa-plugins qt6-tools-dev qt6-l10n-tools qt6-translations-l10n libgl-dev zlib1g-dev libfontconfig-dev"
# scripts/test: what the install tests ask about the desktop's side (the gauge file
# type through xdg-mime, which reads the MIME database with File::MimeInfo).
DESKTOP_TEST_PACKAGES="shared-mime-info xdg-utils libfile-mimeinfo-perl"
# scripts/fuzz: clang brings libFuzzer and the sanitizers' runtimes.
FUZZ_PACKAGES="clang fonts-dejavu-core"

ensure_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" \
            || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
}

build_jobs() {
    nproc 2>/dev/null || echo 2
}
