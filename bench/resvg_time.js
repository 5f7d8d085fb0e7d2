// Times resvg turning an SVG file into a PNG file in-process, one line of
// milliseconds per round: parse, render, encode and write, as a whole export does.
'use strict';
const fs = require('fs');
const path = require('path');
const [moduleDir, svgPath, pngPath, roundsText] = process.argv.slice(2);
const { Resvg } = require(path.join(moduleDir, 'node_modules', '@resvg', 'resvg-js'));

const svg = fs.readFileSync(svgPath);
const rounds = Math.max(1, Number(roundsText) || 1);
for (let r = 0; r < rounds; ++r) {
    const start = process.hrtime.bigint();
    const resvg = new Resvg(svg, { fitTo: { mode: 'original' } });
    fs.writeFileSync(pngPath, resvg.render().asPng());
    console.log(Number(process.hrtime.bigint() - start) / 1e6);
}
