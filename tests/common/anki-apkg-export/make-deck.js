// Writes deck.apkg beside this file with the npm package anki-apkg-export 4.0.3, as a deck made by
// another tool: card HTML with a list, named and numeric entities, a table, a sound reference, line breaks
// written every way editors write them and a tab kept by a span's white-space style.
//   mkdir /tmp/ankiexp && cd /tmp/ankiexp && npm install anki-apkg-export@4.0.3
//   NODE_PATH=/tmp/ankiexp/node_modules node make-deck.js
const fs = require('fs');
const path = require('path');
const AnkiExport = require('anki-apkg-export').default;

const apkg = new AnkiExport('Tools deck');
apkg.addMedia('x.mp3', Buffer.from('ID3'));
apkg.addCard('Primary colours of light:<ul><li>Red</li><li>Green</li><li>Blue</li></ul>', 'All <b>three</b>');
apkg.addCard('Caf&eacute; price &#8364;3 &mdash; fair?', 'Yes,&nbsp;fair');
apkg.addCard('Listen: [sound:x.mp3]', '<div>A bird</div><div>singing</div>');
apkg.addCard('<table><tr><th>Element</th><th>Symbol</th></tr><tr><td>Iron</td><td>Fe</td></tr></table>',
             'Fe&lt;26&gt;');
apkg.addCard('Line one<br>Line two<BR/>Line three', 'Back one<br />Back two<div>Back three</div>');
apkg.addCard('Tab<span style="white-space:pre">&#9;</span>inside', 'x<span style="white-space: pre-wrap">&#9;</span>y');

apkg.save()
  .then(zip => fs.writeFileSync(path.join(__dirname, 'deck.apkg'), zip, 'binary'))
  .catch(err => { console.error(err.stack || err); process.exit(1); });
