<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>ExportJob</name>
    <message>
        <source>Writing %1…</source>
        <translation>%1 wird geschrieben…</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>GaugeDocument</name>
    <message>
        <source>%1[*] — %2</source>
        <translation>%1[*] — %2</translation>
    </message>
</context>
<context>
    <name>HistoryShortcuts</name>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Wiederherstellen</translation>
    </message>
</context>
<context>
    <name>MainMenuBar</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Open...</source>
        <translation>Ö&amp;ffnen...</translation>
    </message>
    <message>
        <source>Open &amp;Recent</source>
        <translation>&amp;Zuletzt geöffnet</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>Save &amp;As...</source>
        <translation>Speichern &amp;unter...</translation>
    </message>
    <message>
        <source>Save &amp;Layer...</source>
        <translation>&amp;Ebene speichern...</translation>
    </message>
    <message>
        <source>Save S&amp;VG...</source>
        <translation>S&amp;VG speichern...</translation>
    </message>
    <message>
        <source>Save &amp;PNG...</source>
        <translation>&amp;PNG speichern...</translation>
    </message>
    <message>
        <source>Save &amp;Keyframes CSV...</source>
        <translation>&amp;Keyframes-CSV speichern...</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Rückgängig</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Wiederholen</translation>
    </message>
    <message>
        <source>&amp;Add Layer...</source>
        <translation>Ebene &amp;hinzufügen...</translation>
    </message>
    <message>
        <source>Re&amp;move Layer</source>
        <translation>Ebene &amp;entfernen</translation>
    </message>
    <message>
        <source>&amp;Scale...</source>
        <translation>Werte&amp;skala...</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;Check For Updates</source>
        <translation>Nach &amp;Aktualisierungen suchen</translation>
    </message>
    <message>
        <source>&amp;About Tollenbrix</source>
        <translation>&amp;Über Tollenbrix</translation>
    </message>
    <message>
        <source>Clear Menu</source>
        <translation>Liste leeren</translation>
    </message>
    <message>
        <source>About Tollenbrix</source>
        <translation>Über Tollenbrix</translation>
    </message>
    <message>
        <source>&lt;h3&gt;Tollenbrix %1&lt;/h3&gt;&lt;p&gt;Designs the faces of round instrument gauges.&lt;/p&gt;&lt;p&gt;&lt;a href=&quot;%2&quot;&gt;%2&lt;/a&gt;&lt;/p&gt;&lt;p&gt;Copyright © 2026 The Tollenbrix developers. All rights reserved.&lt;/p&gt;</source>
        <translation>&lt;h3&gt;Tollenbrix %1&lt;/h3&gt;&lt;p&gt;Entwirft die Zifferblätter runder Messinstrumente.&lt;/p&gt;&lt;p&gt;&lt;a href=&quot;%2&quot;&gt;%2&lt;/a&gt;&lt;/p&gt;&lt;p&gt;Copyright © 2026 The Tollenbrix developers. Alle Rechte vorbehalten.&lt;/p&gt;</translation>
    </message>
</context>
<context>
    <name>OutputFile</name>
    <message>
        <source>The file is not open.</source>
        <translation>Die Datei ist nicht geöffnet.</translation>
    </message>
    <message>
        <source>The file could not be written completely.</source>
        <translation>Die Datei konnte nicht vollständig geschrieben werden.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>The file is empty.</source>
        <translation>Die Datei ist leer.</translation>
    </message>
    <message>
        <source>The file contains no layers.</source>
        <translation>Die Datei enthält keine Ebenen.</translation>
    </message>
    <message>
        <source>It is not valid JSON, and does not look like a gauge file from an earlier version either.</source>
        <translation>Sie ist kein gültiges JSON und sieht auch nicht wie eine Skalendatei einer früheren Version aus.</translation>
    </message>
    <message>
        <source>The file is larger than %1 MiB, the most a gauge file may hold.</source>
        <translation>Die Datei ist größer als %1 MiB, das Höchstmaß einer Skalendatei.</translation>
    </message>
    <message>
        <source>Layer %1 (&quot;%2&quot;) has a value scale that cannot be drawn: %3.</source>
        <translation>Ebene %1 („%2“) hat eine Werteskala, die sich nicht zeichnen lässt: %3.</translation>
    </message>
</context>
<context>
    <name>RecoveryFile</name>
    <message>
        <source>Its lock file could not be written; the disk may be full.</source>
        <translation>Seine Sperrdatei konnte nicht geschrieben werden; der Datenträger ist vielleicht voll.</translation>
    </message>
    <message>
        <source>Its lock file is held by another program.</source>
        <translation>Seine Sperrdatei wird von einem anderen Programm gehalten.</translation>
    </message>
</context>
<context>
    <name>ScaleDialog</name>
    <message>
        <source>Leave the text empty to show the number; clear the check box to show no label.</source>
        <translation>Den Text leer lassen, um die Zahl zu zeigen; das Häkchen entfernen, um keine Beschriftung zu zeigen.</translation>
    </message>
    <message>
        <source>Value Scale</source>
        <translation>Werteskala</translation>
    </message>
    <message>
        <source>Counts and bias</source>
        <translation>Anzahlen und Gewichtung</translation>
    </message>
    <message>
        <source>Linear</source>
        <translation>Linear</translation>
    </message>
    <message>
        <source>Logarithmic</source>
        <translation>Logarithmisch</translation>
    </message>
    <message>
        <source>Power</source>
        <translation>Potenz</translation>
    </message>
    <message>
        <source>Decibel</source>
        <translation>Dezibel</translation>
    </message>
    <message>
        <source>Calibration table</source>
        <translation>Kalibriertabelle</translation>
    </message>
    <message>
        <source>&amp;Mapping:</source>
        <translation>&amp;Abbildung:</translation>
    </message>
    <message>
        <source>The value at the start of the sweep.</source>
        <translation>Der Wert am Anfang des Winkelbereichs.</translation>
    </message>
    <message>
        <source>&amp;From:</source>
        <translation>&amp;Von:</translation>
    </message>
    <message>
        <source>The value at the end of the sweep.</source>
        <translation>Der Wert am Ende des Winkelbereichs.</translation>
    </message>
    <message>
        <source>&amp;To:</source>
        <translation>&amp;Bis:</translation>
    </message>
    <message>
        <source>&amp;Exponent:</source>
        <translation>&amp;Exponent:</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Wert</translation>
    </message>
    <message>
        <source>Position (0 to 1)</source>
        <translation>Position (0 bis 1)</translation>
    </message>
    <message>
        <source>Add Point</source>
        <translation>Punkt hinzufügen</translation>
    </message>
    <message>
        <source>Remove Point</source>
        <translation>Punkt entfernen</translation>
    </message>
    <message>
        <source>Calibration &amp;points:</source>
        <translation>Kalibrier&amp;punkte:</translation>
    </message>
    <message>
        <source>Evenly from the primary count</source>
        <translation>Gleichmäßig aus der primären Anzahl</translation>
    </message>
    <message>
        <source>At chosen values</source>
        <translation>An gewählten Werten</translation>
    </message>
    <message>
        <source>M&amp;ajors:</source>
        <translation>&amp;Hauptwerte:</translation>
    </message>
    <message>
        <source>Label</source>
        <translation>Beschriftung</translation>
    </message>
    <message>
        <source>Add Major</source>
        <translation>Hauptwert hinzufügen</translation>
    </message>
    <message>
        <source>Remove Major</source>
        <translation>Hauptwert entfernen</translation>
    </message>
    <message>
        <source>&amp;Labels:</source>
        <translation>Beschrift&amp;ungen:</translation>
    </message>
    <message>
        <source>P&amp;refix:</source>
        <translation>Prä&amp;fix:</translation>
    </message>
    <message>
        <source>units, such as &quot; dB&quot; or &quot;°C&quot;</source>
        <translation>Einheiten, etwa „ dB“ oder „°C“</translation>
    </message>
    <message>
        <source>&amp;Suffix:</source>
        <translation>&amp;Suffix:</translation>
    </message>
    <message>
        <source>&amp;Keep turned labels upright</source>
        <translation>Gedrehte Beschriftungen aufre&amp;cht halten</translation>
    </message>
    <message>
        <source>Turned labels in the lower half of the dial are turned half a turn further, so that none reads upside down.</source>
        <translation>Gedrehte Beschriftungen in der unteren Hälfte des Zifferblatts drehen sich um eine weitere halbe Drehung, damit keine auf dem Kopf steht.</translation>
    </message>
    <message>
        <source>This scale cannot be drawn: %1.</source>
        <translation>Diese Werteskala lässt sich nicht zeichnen: %1.</translation>
    </message>
</context>
<context>
    <name>ScaleReader</name>
    <message>
        <source>it needs a number &quot;%1&quot;</source>
        <translation>sie braucht eine Zahl „%1“</translation>
    </message>
    <message>
        <source>its &quot;%1&quot; is not a text</source>
        <translation>ihr „%1“ ist kein Text</translation>
    </message>
    <message>
        <source>its &quot;%1&quot; is longer than %2 characters</source>
        <translation>ihr „%1“ ist länger als %2 Zeichen</translation>
    </message>
</context>
<context>
    <name>Window</name>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
    <message>
        <source>&amp;Start Angle:</source>
        <translation>&amp;Startwinkel:</translation>
    </message>
    <message>
        <source>Angle Start: -360 to 360</source>
        <translation>Startwinkel: -360 bis 360</translation>
    </message>
    <message>
        <source>Angle &amp;Length:</source>
        <translation>&amp;Winkellänge:</translation>
    </message>
    <message>
        <source>Angle Length: -360 to 360</source>
        <translation>Winkellänge: -360 bis 360</translation>
    </message>
    <message>
        <source>&amp;Bias:</source>
        <translation>&amp;Gewichtung:</translation>
    </message>
    <message>
        <source>Bias Amount: 0 to 1</source>
        <translation>Stärke der Gewichtung: 0 bis 1</translation>
    </message>
    <message>
        <source>Bias &amp;Type:</source>
        <translation>Gewichtungs&amp;art:</translation>
    </message>
    <message>
        <source>Which function to use for Bias.</source>
        <translation>Welche Funktion die Gewichtung verwendet.</translation>
    </message>
    <message>
        <source>&amp;Preset:</source>
        <translation>&amp;Vorlage:</translation>
    </message>
    <message>
        <source>Select a Preset from file</source>
        <translation>Eine Vorlage aus einer Datei wählen</translation>
    </message>
    <message>
        <source>Save the whole gauge - every layer - to a file</source>
        <translation>Die ganze Skala – alle Ebenen – in einer Datei speichern</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Load a gauge file or preset, adding its layers to this gauge</source>
        <translation>Eine Skalendatei oder Vorlage laden und ihre Ebenen dieser Skala hinzufügen</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Laden</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>Ebenen</translation>
    </message>
    <message>
        <source>Select a Layer. Double-click a name to rename it.</source>
        <translation>Eine Ebene wählen. Doppelklick auf einen Namen benennt sie um.</translation>
    </message>
    <message>
        <source>Add New Layer</source>
        <translation>Neue Ebene hinzufügen</translation>
    </message>
    <message>
        <source>Add Layer</source>
        <translation>Ebene hinzufügen</translation>
    </message>
    <message>
        <source>Remove Selected Layer</source>
        <translation>Gewählte Ebene entfernen</translation>
    </message>
    <message>
        <source>Remove Layer</source>
        <translation>Ebene entfernen</translation>
    </message>
    <message>
        <source>Save only the selected layer, as a reusable preset</source>
        <translation>Nur die gewählte Ebene als wiederverwendbare Vorlage speichern</translation>
    </message>
    <message>
        <source>Save Layer...</source>
        <translation>Ebene speichern …</translation>
    </message>
    <message>
        <source>Divisions</source>
        <translation>Teilungen</translation>
    </message>
    <message>
        <source>&amp;Primary:</source>
        <translation>&amp;Primär:</translation>
    </message>
    <message>
        <source>Number of Primary Divisions</source>
        <translation>Anzahl der primären Teilungen</translation>
    </message>
    <message>
        <source>Primary division count</source>
        <translation>Anzahl primärer Teilungen</translation>
    </message>
    <message>
        <source>&amp;Line Width:</source>
        <translation>&amp;Linienbreite:</translation>
    </message>
    <message>
        <source>Width of Line</source>
        <translation>Breite der Linie</translation>
    </message>
    <message>
        <source>Primary division line width</source>
        <translation>Linienbreite primärer Teilungen</translation>
    </message>
    <message>
        <source>Set Primary Division Color</source>
        <translation>Farbe der primären Teilungen wählen</translation>
    </message>
    <message>
        <source>Primary division colour</source>
        <translation>Farbe primärer Teilungen</translation>
    </message>
    <message>
        <source>...</source>
        <translation>…</translation>
    </message>
    <message>
        <source>&amp;Inner Radius:</source>
        <translation>&amp;Innenradius:</translation>
    </message>
    <message>
        <source>Inner Radius of Tick Marks</source>
        <translation>Innenradius der Teilstriche</translation>
    </message>
    <message>
        <source>Primary division inner radius</source>
        <translation>Innenradius primärer Teilungen</translation>
    </message>
    <message>
        <source>&amp;Outer Radius:</source>
        <translation>&amp;Außenradius:</translation>
    </message>
    <message>
        <source>Outer Radius of Tick Marks</source>
        <translation>Außenradius der Teilstriche</translation>
    </message>
    <message>
        <source>Primary division outer radius</source>
        <translation>Außenradius primärer Teilungen</translation>
    </message>
    <message>
        <source>&amp;Secondary:</source>
        <translation>&amp;Sekundär:</translation>
    </message>
    <message>
        <source>Number of Secondary Divisions</source>
        <translation>Anzahl der sekundären Teilungen</translation>
    </message>
    <message>
        <source>Secondary division count</source>
        <translation>Anzahl sekundärer Teilungen</translation>
    </message>
    <message>
        <source>Line &amp;Width:</source>
        <translation>Linien&amp;breite:</translation>
    </message>
    <message>
        <source>Secondary division line width</source>
        <translation>Linienbreite sekundärer Teilungen</translation>
    </message>
    <message>
        <source>Set Secondary Division Color</source>
        <translation>Farbe der sekundären Teilungen wählen</translation>
    </message>
    <message>
        <source>Secondary division colour</source>
        <translation>Farbe sekundärer Teilungen</translation>
    </message>
    <message>
        <source>I&amp;nner Radius:</source>
        <translation>I&amp;nnenradius:</translation>
    </message>
    <message>
        <source>Secondary division inner radius</source>
        <translation>Innenradius sekundärer Teilungen</translation>
    </message>
    <message>
        <source>O&amp;uter Radius:</source>
        <translation>Auß&amp;enradius:</translation>
    </message>
    <message>
        <source>Secondary division outer radius</source>
        <translation>Außenradius sekundärer Teilungen</translation>
    </message>
    <message>
        <source>&amp;Tertiary:</source>
        <translation>&amp;Tertiär:</translation>
    </message>
    <message>
        <source>Number of Tertiary Divisions</source>
        <translation>Anzahl der tertiären Teilungen</translation>
    </message>
    <message>
        <source>Tertiary division count</source>
        <translation>Anzahl tertiärer Teilungen</translation>
    </message>
    <message>
        <source>Line Wi&amp;dth:</source>
        <translation>Linienb&amp;reite:</translation>
    </message>
    <message>
        <source>Tertiary division line width</source>
        <translation>Linienbreite tertiärer Teilungen</translation>
    </message>
    <message>
        <source>Set Tertiary Division Color</source>
        <translation>Farbe der tertiären Teilungen wählen</translation>
    </message>
    <message>
        <source>Tertiary division colour</source>
        <translation>Farbe tertiärer Teilungen</translation>
    </message>
    <message>
        <source>Inner R&amp;adius:</source>
        <translation>Innenra&amp;dius:</translation>
    </message>
    <message>
        <source>Tertiary division inner radius</source>
        <translation>Innenradius tertiärer Teilungen</translation>
    </message>
    <message>
        <source>Outer &amp;Radius:</source>
        <translation>Außenradi&amp;us:</translation>
    </message>
    <message>
        <source>Tertiary division outer radius</source>
        <translation>Außenradius tertiärer Teilungen</translation>
    </message>
    <message>
        <source>Draw Lines with Rounded Caps?</source>
        <translation>Linien mit abgerundeten Enden zeichnen?</translation>
    </message>
    <message>
        <source>Rounded tick caps</source>
        <translation>Abgerundete Teilstriche</translation>
    </message>
    <message>
        <source>Rounded End &amp;Caps</source>
        <translation>&amp;Mit abgerundeten Enden</translation>
    </message>
    <message>
        <source>Arcs</source>
        <translation>Bögen</translation>
    </message>
    <message>
        <source>Arc &amp;1 Start:</source>
        <translation>Bogen &amp;1 Start:</translation>
    </message>
    <message>
        <source>&amp;Length:</source>
        <translation>&amp;Länge:</translation>
    </message>
    <message>
        <source>Arc 1 angle length</source>
        <translation>Winkellänge von Bogen 1</translation>
    </message>
    <message>
        <source>Set Arc 1 Color</source>
        <translation>Farbe von Bogen 1 wählen</translation>
    </message>
    <message>
        <source>Arc 1 colour</source>
        <translation>Farbe von Bogen 1</translation>
    </message>
    <message>
        <source>&amp;Radius:</source>
        <translation>R&amp;adius:</translation>
    </message>
    <message>
        <source>Radius of Arc</source>
        <translation>Radius des Bogens</translation>
    </message>
    <message>
        <source>Arc 1 radius</source>
        <translation>Radius von Bogen 1</translation>
    </message>
    <message>
        <source>Arc 1 line width</source>
        <translation>Linienbreite von Bogen 1</translation>
    </message>
    <message>
        <source>Arc &amp;2 Start:</source>
        <translation>Bogen &amp;2 Start:</translation>
    </message>
    <message>
        <source>L&amp;ength:</source>
        <translation>Lä&amp;nge:</translation>
    </message>
    <message>
        <source>Arc 2 angle length</source>
        <translation>Winkellänge von Bogen 2</translation>
    </message>
    <message>
        <source>Set Arc 2 Color</source>
        <translation>Farbe von Bogen 2 wählen</translation>
    </message>
    <message>
        <source>Arc 2 colour</source>
        <translation>Farbe von Bogen 2</translation>
    </message>
    <message>
        <source>R&amp;adius:</source>
        <translation>Ra&amp;dius:</translation>
    </message>
    <message>
        <source>Arc 2 radius</source>
        <translation>Radius von Bogen 2</translation>
    </message>
    <message>
        <source>Arc 2 line width</source>
        <translation>Linienbreite von Bogen 2</translation>
    </message>
    <message>
        <source>Arc &amp;3 Start:</source>
        <translation>Bogen &amp;3 Start:</translation>
    </message>
    <message>
        <source>Le&amp;ngth:</source>
        <translation>Län&amp;ge:</translation>
    </message>
    <message>
        <source>Arc 3 angle length</source>
        <translation>Winkellänge von Bogen 3</translation>
    </message>
    <message>
        <source>Set Arc 3 Color</source>
        <translation>Farbe von Bogen 3 wählen</translation>
    </message>
    <message>
        <source>Arc 3 colour</source>
        <translation>Farbe von Bogen 3</translation>
    </message>
    <message>
        <source>Radi&amp;us:</source>
        <translation>Radi&amp;us:</translation>
    </message>
    <message>
        <source>Arc 3 radius</source>
        <translation>Radius von Bogen 3</translation>
    </message>
    <message>
        <source>Line Wid&amp;th:</source>
        <translation>Linienbrei&amp;te:</translation>
    </message>
    <message>
        <source>Arc 3 line width</source>
        <translation>Linienbreite von Bogen 3</translation>
    </message>
    <message>
        <source>Arc &amp;4 Start:</source>
        <translation>Bogen &amp;4 Start:</translation>
    </message>
    <message>
        <source>Len&amp;gth:</source>
        <translation>Läng&amp;e:</translation>
    </message>
    <message>
        <source>Arc 4 angle length</source>
        <translation>Winkellänge von Bogen 4</translation>
    </message>
    <message>
        <source>Set Arc 4 Color</source>
        <translation>Farbe von Bogen 4 wählen</translation>
    </message>
    <message>
        <source>Arc 4 colour</source>
        <translation>Farbe von Bogen 4</translation>
    </message>
    <message>
        <source>Radiu&amp;s:</source>
        <translation>Radiu&amp;s:</translation>
    </message>
    <message>
        <source>Arc 4 radius</source>
        <translation>Radius von Bogen 4</translation>
    </message>
    <message>
        <source>Line Widt&amp;h:</source>
        <translation>L&amp;inienbreite:</translation>
    </message>
    <message>
        <source>Arc 4 line width</source>
        <translation>Linienbreite von Bogen 4</translation>
    </message>
    <message>
        <source>Rounded arc caps</source>
        <translation>Abgerundete Bogenenden</translation>
    </message>
    <message>
        <source>Tick Counts</source>
        <translation>Skalenzahlen</translation>
    </message>
    <message>
        <source>Radius of Tick Counts</source>
        <translation>Radius der Skalenzahlen</translation>
    </message>
    <message>
        <source>Tick label radius</source>
        <translation>Radius der Skalenzahlen</translation>
    </message>
    <message>
        <source>&amp;Start:</source>
        <translation>&amp;Startwert:</translation>
    </message>
    <message>
        <source>First Tick Value</source>
        <translation>Wert der ersten Skalenzahl</translation>
    </message>
    <message>
        <source>Tick label start value</source>
        <translation>Startwert der Skalenzahlen</translation>
    </message>
    <message>
        <source>Set Tick Count Color</source>
        <translation>Farbe der Skalenzahlen wählen</translation>
    </message>
    <message>
        <source>Tick label colour</source>
        <translation>Farbe der Skalenzahlen</translation>
    </message>
    <message>
        <source>&amp;Dec. Places:</source>
        <translation>&amp;Nachkommastellen:</translation>
    </message>
    <message>
        <source>Number of Decimal Places for Tick Counts</source>
        <translation>Anzahl der Nachkommastellen der Skalenzahlen</translation>
    </message>
    <message>
        <source>Tick label decimal places</source>
        <translation>Nachkommastellen der Skalenzahlen</translation>
    </message>
    <message>
        <source>&amp;Increment:</source>
        <translation>Schritt&amp;weite:</translation>
    </message>
    <message>
        <source>Number to Increment Ticks By</source>
        <translation>Abstand von einer Skalenzahl zur nächsten</translation>
    </message>
    <message>
        <source>Tick label increment</source>
        <translation>Schrittweite der Skalenzahlen</translation>
    </message>
    <message>
        <source>Show Tick Counts on Gauge?</source>
        <translation>Skalenzahlen auf der Skala zeigen?</translation>
    </message>
    <message>
        <source>Sh&amp;ow Tick Counts</source>
        <translation>Skalenzahlen &amp;zeigen</translation>
    </message>
    <message>
        <source>Rotate Tick Counts to match Tick Angle?</source>
        <translation>Skalenzahlen in den Winkel ihres Teilstrichs drehen?</translation>
    </message>
    <message>
        <source>Ro&amp;tate Tick Counts</source>
        <translation>Skalenzahlen &amp;drehen</translation>
    </message>
    <message>
        <source>Skip drawing first tick count for overlap?</source>
        <translation>Erste Skalenzahl weglassen, damit sich nichts überlappt?</translation>
    </message>
    <message>
        <source>S&amp;kip First Tick</source>
        <translation>&amp;Erste Zahl weglassen</translation>
    </message>
    <message>
        <source>Change Font for Tick Counts</source>
        <translation>Schrift der Skalenzahlen ändern</translation>
    </message>
    <message>
        <source>Tick label font</source>
        <translation>Schrift der Skalenzahlen</translation>
    </message>
    <message>
        <source>Fo&amp;nt</source>
        <translation>S&amp;chrift</translation>
    </message>
    <message>
        <source>Gauge Preview</source>
        <translation>Vorschau der Skala</translation>
    </message>
    <message>
        <source>Save Scalable Vector Graphics Format</source>
        <translation>Als skalierbare Vektorgrafik (SVG) speichern</translation>
    </message>
    <message>
        <source>Save SVG</source>
        <translation>SVG speichern</translation>
    </message>
    <message>
        <source>Save PNG file (no background)</source>
        <translation>PNG-Datei speichern (ohne Hintergrund)</translation>
    </message>
    <message>
        <source>Save PNG</source>
        <translation>PNG speichern</translation>
    </message>
    <message>
        <source>Size of the exported PNG/SVG square in pixels (max 4096)</source>
        <translation>Seitenlänge des exportierten PNG/SVG-Quadrats in Pixeln (höchstens 4096)</translation>
    </message>
    <message>
        <source>Export size in pixels</source>
        <translation>Exportgröße in Pixeln</translation>
    </message>
    <message>
        <source>Load Reference Image png (512x512px)</source>
        <translation>Referenzbild laden, PNG (512 × 512 Pixel)</translation>
    </message>
    <message>
        <source>Load Reference</source>
        <translation>Referenz laden</translation>
    </message>
    <message>
        <source>Clear Reference Image</source>
        <translation>Referenzbild entfernen</translation>
    </message>
    <message>
        <source>Clear Reference</source>
        <translation>Referenz entfernen</translation>
    </message>
    <message>
        <source>Save CSV File with Angle Values for Animation Reference</source>
        <translation>CSV-Datei mit den Winkeln als Vorlage für Animationen speichern</translation>
    </message>
    <message>
        <source>Save Keyframes CSV</source>
        <translation>Keyframes als CSV speichern</translation>
    </message>
    <message>
        <source>Check For Updates</source>
        <translation>Nach Updates suchen</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Thank you for helping test Tollenbrix 2.2!&lt;br/&gt;Latest builds can be found at:&lt;br/&gt;&lt;a href=&quot;%1&quot;&gt;%1&lt;/a&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Danke, dass Sie Tollenbrix 2.2 testen!&lt;br/&gt;Die neuesten Versionen gibt es unter:&lt;br/&gt;&lt;a href=&quot;%1&quot;&gt;%1&lt;/a&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Unable to open file</source>
        <translation>Datei kann nicht geöffnet werden</translation>
    </message>
    <message>
        <source>Exponential</source>
        <translation>Exponentiell</translation>
    </message>
    <message>
        <source>Midpoint</source>
        <translation>Mittelpunkt</translation>
    </message>
    <message>
        <source>Change Sweep and Bias</source>
        <translation>Winkel und Gewichtung ändern</translation>
    </message>
    <message>
        <source>Change Rounded Caps</source>
        <translation>Abgerundete Enden ändern</translation>
    </message>
    <message>
        <source>Change Divisions 1</source>
        <translation>Teilungen 1 ändern</translation>
    </message>
    <message>
        <source>Change Divisions 2</source>
        <translation>Teilungen 2 ändern</translation>
    </message>
    <message>
        <source>Change Divisions 3</source>
        <translation>Teilungen 3 ändern</translation>
    </message>
    <message>
        <source>Change Arc 1</source>
        <translation>Bogen 1 ändern</translation>
    </message>
    <message>
        <source>Change Arc 2</source>
        <translation>Bogen 2 ändern</translation>
    </message>
    <message>
        <source>Change Arc 3</source>
        <translation>Bogen 3 ändern</translation>
    </message>
    <message>
        <source>Change Arc 4</source>
        <translation>Bogen 4 ändern</translation>
    </message>
    <message>
        <source>Change Tick Counts</source>
        <translation>Skalenzahlen ändern</translation>
    </message>
    <message>
        <source>Choose a Color</source>
        <translation>Eine Farbe wählen</translation>
    </message>
    <message>
        <source>Rename Layer</source>
        <translation>Ebene umbenennen</translation>
    </message>
    <message>
        <source>New Layer</source>
        <translation>Neue Ebene</translation>
    </message>
    <message>
        <source>Layer name:</source>
        <translation>Name der Ebene:</translation>
    </message>
    <message>
        <source>A gauge must have at least one layer.</source>
        <translation>Eine Skala braucht mindestens eine Ebene.</translation>
    </message>
    <message>
        <source>Save Gauge</source>
        <translation>Skala speichern</translation>
    </message>
    <message>
        <source>Save Layer As Preset</source>
        <translation>Ebene als Vorlage speichern</translation>
    </message>
    <message>
        <source>Gauge file (*.gauge)</source>
        <translation>Skalendatei (*.gauge)</translation>
    </message>
    <message>
        <source>Load Gauge</source>
        <translation>Skala laden</translation>
    </message>
    <message>
        <source>Gauge files (*.gauge)</source>
        <translation>Skalendateien (*.gauge)</translation>
    </message>
    <message>
        <source>Unable to load gauge</source>
        <translation>Skala kann nicht geladen werden</translation>
    </message>
    <message>
        <source>%1 could not be read.

%2</source>
        <translation>%1 konnte nicht gelesen werden.

%2</translation>
    </message>
    <message>
        <source>The current layer has been modified.</source>
        <translation>Die aktuelle Ebene wurde geändert.</translation>
    </message>
    <message>
        <source>Add the loaded gauge as new layers, or overwrite the current layer with it?</source>
        <translation>Die geladene Skala als neue Ebenen hinzufügen oder die aktuelle Ebene damit überschreiben?</translation>
    </message>
    <message>
        <source>Add As New Layers</source>
        <translation>Als neue Ebenen hinzufügen</translation>
    </message>
    <message>
        <source>Overwrite Current Layer</source>
        <translation>Aktuelle Ebene überschreiben</translation>
    </message>
    <message>
        <source>Unsaved Changes</source>
        <translation>Ungespeicherte Änderungen</translation>
    </message>
    <message>
        <source>Save changes to this gauge before closing?</source>
        <translation>Änderungen an dieser Skala vor dem Schließen speichern?</translation>
    </message>
    <message>
        <source>Recover Gauge</source>
        <translation>Skala wiederherstellen</translation>
    </message>
    <message>
        <source>Tollenbrix did not close normally. Recover the gauge you were working on?</source>
        <translation>Tollenbrix wurde nicht normal beendet. Die Skala wiederherstellen, an der Sie gearbeitet haben?</translation>
    </message>
    <message>
        <source>Recover</source>
        <translation>Wiederherstellen</translation>
    </message>
    <message>
        <source>SVG file (*.svg)</source>
        <translation>SVG-Datei (*.svg)</translation>
    </message>
    <message>
        <source>PNG file (*.png)</source>
        <translation>PNG-Datei (*.png)</translation>
    </message>
    <message>
        <source>CSV file (*.csv)</source>
        <translation>CSV-Datei (*.csv)</translation>
    </message>
    <message>
        <source>Load Reference Image (512x512)</source>
        <translation>Referenzbild laden (512 × 512)</translation>
    </message>
    <message>
        <source>png Files (*.png)</source>
        <translation>PNG-Dateien (*.png)</translation>
    </message>
    <message>
        <source>Request timed out. Please check your internet connection.</source>
        <translation>Die Anfrage hat zu lange gedauert. Bitte prüfen Sie Ihre Internetverbindung.</translation>
    </message>
    <message>
        <source>Could not check for updates:
%1</source>
        <translation>Die Suche nach Updates ist fehlgeschlagen:
%1</translation>
    </message>
    <message>
        <source>Update Check Failed</source>
        <translation>Suche nach Updates fehlgeschlagen</translation>
    </message>
    <message>
        <source>Version info Invalid</source>
        <translation>Versionsangaben ungültig</translation>
    </message>
    <message>
        <source>Could not check for updates:
Version info invalid, contact Author.</source>
        <translation>Die Suche nach Updates ist fehlgeschlagen:
Die Versionsangaben sind ungültig, bitte wenden Sie sich an den Autor.</translation>
    </message>
    <message>
        <source>Update Available</source>
        <translation>Update verfügbar</translation>
    </message>
    <message>
        <source>A new version (%1) is available!

%2</source>
        <translation>Eine neue Version (%1) ist verfügbar!

%2</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Herunterladen</translation>
    </message>
    <message>
        <source>Visit Site</source>
        <translation>Webseite besuchen</translation>
    </message>
    <message>
        <source>No Update Available</source>
        <translation>Kein Update verfügbar</translation>
    </message>
    <message>
        <source>Tollenbrix %1 is up to date.

Thank you for using Tollenbrix!</source>
        <translation>Tollenbrix %1 ist auf dem neuesten Stand.

Danke, dass Sie Tollenbrix verwenden!</translation>
    </message>
    <message>
        <source>Scale...</source>
        <translation>Werteskala...</translation>
    </message>
    <message>
        <source>Place this layer&apos;s ticks and labels by value: a logarithmic, decibel, power or calibrated scale.</source>
        <translation>Teilstriche und Beschriftungen dieser Ebene nach Wert setzen: eine logarithmische, Dezibel-, Potenz- oder kalibrierte Skala.</translation>
    </message>
    <message>
        <source>Change Scale</source>
        <translation>Werteskala ändern</translation>
    </message>
    <message>
        <source>Open Recent</source>
        <translation>Zuletzt geöffnet</translation>
    </message>
    <message>
        <source>%1 is no longer there, so it has been taken off the list of recent files.</source>
        <translation>%1 ist nicht mehr vorhanden und wurde daher aus der Liste der zuletzt geöffneten Dateien genommen.</translation>
    </message>
    <message>
        <source>Unsaved Changes Not Kept Safe</source>
        <translation>Ungespeicherte Änderungen nicht gesichert</translation>
    </message>
    <message>
        <source>Tollenbrix could not keep a copy of your unsaved changes in %1, so they could not be recovered after a crash.

%2

It tries again with your next change.</source>
        <translation>Tollenbrix konnte keine Kopie Ihrer ungespeicherten Änderungen in %1 anlegen; nach einem Absturz ließen sie sich also nicht wiederherstellen.

%2

Mit Ihrer nächsten Änderung versucht es Tollenbrix erneut.</translation>
    </message>
</context>
<context>
    <name>gaugeExport</name>
    <message>
        <source>The file could not be written completely.</source>
        <translation>Die Datei konnte nicht vollständig geschrieben werden.</translation>
    </message>
    <message>
        <source>The SVG drawing could not be started.</source>
        <translation>Die SVG-Zeichnung konnte nicht begonnen werden.</translation>
    </message>
    <message>
        <source>The image could not be drawn.</source>
        <translation>Das Bild konnte nicht gezeichnet werden.</translation>
    </message>
    <message>
        <source>The export was cancelled.</source>
        <translation>Der Export wurde abgebrochen.</translation>
    </message>
</context>
<context>
    <name>labelOverlaps</name>
    <message>
        <source>&quot;%1&quot; and &quot;%2&quot; on %3</source>
        <translation>„%1“ und „%2“ auf %3</translation>
    </message>
    <message>
        <source>&quot;%1&quot; on %2 and &quot;%3&quot; on %4</source>
        <translation>„%1“ auf %2 und „%3“ auf %4</translation>
    </message>
    <message>
        <source>%n labels overlap: %1</source>
        <translation>%n Beschriftungen überdecken sich: %1</translation>
    </message>
    <message>
        <source>%1: &quot;%2&quot; at %3 degrees overlaps %4: &quot;%5&quot; at %6 degrees</source>
        <translation>%1: „%2“ bei %3 Grad überdeckt %4: „%5“ bei %6 Grad</translation>
    </message>
</context>
<context>
    <name>renderCommand</name>
    <message>
        <source>Writes the PNG, SVG or keyframe CSV of a gauge file, as the window&apos;s exports do.</source>
        <translation>Schreibt das PNG, SVG oder die Keyframe-CSV einer Skalendatei, wie es die Exporte des Fensters tun.</translation>
    </message>
    <message>
        <source>Side of the PNG or SVG square in pixels, 64 to 4096 (default 512).</source>
        <translation>Seitenlänge des PNG- oder SVG-Quadrats in Pixeln, 64 bis 4096 (Vorgabe 512).</translation>
    </message>
    <message>
        <source>png, svg or csv; without it the output&apos;s extension decides.</source>
        <translation>png, svg oder csv; ohne diese Angabe entscheidet die Endung der Ausgabe.</translation>
    </message>
    <message>
        <source>The file to write; - writes to standard output (needs --format).</source>
        <translation>Die zu schreibende Datei; - schreibt auf die Standardausgabe (braucht --format).</translation>
    </message>
    <message>
        <source>The gauge file, in either form the window loads.</source>
        <translation>Die Skalendatei, in einer der beiden Formen, die das Fenster lädt.</translation>
    </message>
    <message>
        <source>No gauge file given.</source>
        <translation>Keine Skalendatei angegeben.</translation>
    </message>
    <message>
        <source>One gauge file at a time; also given: %1.</source>
        <translation>Nur eine Skalendatei auf einmal; außerdem angegeben: %1.</translation>
    </message>
    <message>
        <source>The gauge file name is empty.</source>
        <translation>Der Name der Skalendatei ist leer.</translation>
    </message>
    <message>
        <source>No output file given; name one with --output.</source>
        <translation>Keine Ausgabedatei angegeben; nennen Sie eine mit --output.</translation>
    </message>
    <message>
        <source>The output file name is empty.</source>
        <translation>Der Name der Ausgabedatei ist leer.</translation>
    </message>
    <message>
        <source>The size must be a whole number from %1 to %2, not &quot;%3&quot;.</source>
        <translation type="vanished">Die Größe muss eine ganze Zahl von %1 bis %2 sein, nicht „%3“.</translation>
    </message>
    <message>
        <source>Unknown format &quot;%1&quot;; use png, svg or csv.</source>
        <translation>Unbekanntes Format „%1“; verwenden Sie png, svg oder csv.</translation>
    </message>
    <message>
        <source>Writing to standard output needs --format.</source>
        <translation>Das Schreiben auf die Standardausgabe braucht --format.</translation>
    </message>
    <message>
        <source>The extension of &quot;%1&quot; names no format; use .png, .svg or .csv, or --format.</source>
        <translation>Die Endung von „%1“ nennt kein Format; verwenden Sie .png, .svg oder .csv oder --format.</translation>
    </message>
    <message>
        <source>Unable to open file %1: %2</source>
        <translation>Datei %1 kann nicht geöffnet werden: %2</translation>
    </message>
    <message>
        <source>Unable to load gauge %1: %2</source>
        <translation>Skala %1 kann nicht geladen werden: %2</translation>
    </message>
    <message>
        <source>Unable to write %1: %2</source>
        <translation>%1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>standard output</source>
        <translation>Standardausgabe</translation>
    </message>
    <message>
        <source>Show on standard error how far the work has got, in percent.</source>
        <translation>Auf der Standardfehlerausgabe in Prozent zeigen, wie weit die Arbeit ist.</translation>
    </message>
    <message>
        <source>The PNG&apos;s background: a colour name or #rrggbb (default transparent).</source>
        <translation>Der Hintergrund des PNG: ein Farbname oder #rrggbb (Vorgabe: transparent).</translation>
    </message>
    <message>
        <source>--background applies to PNG images only.</source>
        <translation>--background gilt nur für PNG-Bilder.</translation>
    </message>
    <message>
        <source>Unknown colour &quot;%1&quot;; use a colour name or #rrggbb.</source>
        <translation>Unbekannte Farbe „%1“; einen Farbnamen oder #rrggbb angeben.</translation>
    </message>
    <message>
        <source>Write no file: list every pair of labels that print over each other at the size, and exit with 4 when there is any.</source>
        <translation>Keine Datei schreiben: jedes Paar von Beschriftungen auflisten, die sich bei der Größe überdecken, und mit 4 enden, wenn es eines gibt.</translation>
    </message>
    <message>
        <source>--check writes no file; leave out --output.</source>
        <translation>--check schreibt keine Datei; --output weglassen.</translation>
    </message>
</context>
<context>
    <name>startup</name>
    <message>
        <source>One gauge file at a time; also given: %1.</source>
        <translation>Nur eine Skalendatei auf einmal; außerdem angegeben: %1.</translation>
    </message>
    <message>
        <source>The gauge file name is empty.</source>
        <translation>Der Name der Skalendatei ist leer.</translation>
    </message>
</context>
<context>
    <name>startup::Parser</name>
    <message>
        <source>Designs the faces of round instrument gauges.</source>
        <translation>Entwirft die Zifferblätter runder Messinstrumente.</translation>
    </message>
    <message>
        <source>A gauge file to open.</source>
        <translation>Eine zu öffnende Skalendatei.</translation>
    </message>
</context>
<context>
    <name>valueScale</name>
    <message>
        <source>a table needs at least two points</source>
        <translation>eine Tabelle braucht mindestens zwei Punkte</translation>
    </message>
    <message>
        <source>a table holds at most %1 points</source>
        <translation>eine Tabelle fasst höchstens %1 Punkte</translation>
    </message>
    <message>
        <source>its numbers must be finite</source>
        <translation>ihre Zahlen müssen endlich sein</translation>
    </message>
    <message>
        <source>a table&apos;s positions must lie within 0 to 1</source>
        <translation>die Positionen einer Tabelle müssen zwischen 0 und 1 liegen</translation>
    </message>
    <message>
        <source>a table&apos;s values must rise or fall strictly</source>
        <translation>die Werte einer Tabelle müssen streng steigen oder fallen</translation>
    </message>
    <message>
        <source>a table&apos;s positions must rise or fall strictly</source>
        <translation>die Positionen einer Tabelle müssen streng steigen oder fallen</translation>
    </message>
    <message>
        <source>a table runs from its first point to its last</source>
        <translation>eine Tabelle reicht von ihrem ersten bis zu ihrem letzten Punkt</translation>
    </message>
    <message>
        <source>from and to must differ</source>
        <translation>Von und Bis müssen sich unterscheiden</translation>
    </message>
    <message>
        <source>a logarithmic scale needs from and to above zero</source>
        <translation>eine logarithmische Skala braucht Von und Bis über null</translation>
    </message>
    <message>
        <source>a logarithmic scale&apos;s range is too wide or too narrow to draw</source>
        <translation>der Bereich einer logarithmischen Skala ist zum Zeichnen zu weit oder zu eng</translation>
    </message>
    <message>
        <source>a power scale needs an exponent above zero</source>
        <translation>eine Potenzskala braucht einen Exponenten über null</translation>
    </message>
    <message>
        <source>a power scale needs from and to of zero or above</source>
        <translation>eine Potenzskala braucht Von und Bis von null oder mehr</translation>
    </message>
    <message>
        <source>a power scale&apos;s range is too wide or too narrow to draw</source>
        <translation>der Bereich einer Potenzskala ist zum Zeichnen zu weit oder zu eng</translation>
    </message>
    <message>
        <source>a decibel scale&apos;s from must lie below its to</source>
        <translation>das Von einer Dezibelskala muss unter ihrem Bis liegen</translation>
    </message>
    <message>
        <source>a scale has at most %1 majors</source>
        <translation>eine Skala hat höchstens %1 Hauptwerte</translation>
    </message>
    <message>
        <source>a list of majors needs at least two values</source>
        <translation>eine Liste von Hauptwerten braucht mindestens zwei Werte</translation>
    </message>
    <message>
        <source>its majors must lie within from and to</source>
        <translation>ihre Hauptwerte müssen zwischen Von und Bis liegen</translation>
    </message>
    <message>
        <source>its majors must run strictly from from towards to</source>
        <translation>ihre Hauptwerte müssen streng von Von nach Bis laufen</translation>
    </message>
    <message>
        <source>a scale has at most %1 labels</source>
        <translation>eine Skala hat höchstens %1 Beschriftungen</translation>
    </message>
    <message>
        <source>a label is longer than %1 characters</source>
        <translation>eine Beschriftung ist länger als %1 Zeichen</translation>
    </message>
    <message>
        <source>a prefix or suffix is longer than %1 characters</source>
        <translation>ein Präfix oder Suffix ist länger als %1 Zeichen</translation>
    </message>
    <message>
        <source>it is not an object</source>
        <translation>sie ist kein Objekt</translation>
    </message>
    <message>
        <source>it names no mapping</source>
        <translation>sie nennt keine Abbildung</translation>
    </message>
    <message>
        <source>its mapping &quot;%1&quot; is unknown</source>
        <translation>ihre Abbildung „%1“ ist unbekannt</translation>
    </message>
    <message>
        <source>a table needs its &quot;points&quot;</source>
        <translation>eine Tabelle braucht ihre „points“</translation>
    </message>
    <message>
        <source>each point of a table is a value and a position</source>
        <translation>jeder Punkt einer Tabelle ist ein Wert und eine Position</translation>
    </message>
    <message>
        <source>its &quot;majors&quot; is not a list of numbers</source>
        <translation>ihr „majors“ ist keine Liste von Zahlen</translation>
    </message>
    <message>
        <source>its &quot;labels&quot; is not a list of texts</source>
        <translation>ihr „labels“ ist keine Liste von Texten</translation>
    </message>
</context>
</TS>
