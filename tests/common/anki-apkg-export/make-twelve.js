// Writes twelve.apkg beside this file with the npm package anki-apkg-export 4.0.3: a plain deck of twelve
// cards, "Card 1" to "Card 12" in the order they were added, as another tool makes one.
//   mkdir /tmp/ankiexp && cd /tmp/ankiexp && npm install anki-apkg-export@4.0.3
//   NODE_PATH=/tmp/ankiexp/node_modules node make-twelve.js
const fs = require('fs');
const path = require('path');
const AnkiExport = require('anki-apkg-export').default;

const apkg = new AnkiExport('Twelve');
for (let n = 1; n <= 12; ++n)
  apkg.addCard('Card ' + n, 'Back ' + n);

apkg.save()
  .then(zip => fs.writeFileSync(path.join(__dirname, 'twelve.apkg'), zip, 'binary'))
  .catch(err => { console.error(err.stack || err); process.exit(1); });
