// One figure of the npm codecs amf0-ts and amf3-ts, for the AMF benchmark.
//   node peer-bench.js FILE CASE ENCODING decode|encode SECONDS
// FILE holds "<case> <encoding> <hex>" lines: our bytes of each message (a sequence of values),
// in a form the package reads. "decode" times the package reading them; "encode" times it
// writing the values it read. Prints "<messages per second> <bytes>".
'use strict';
const path = require('path');
const fs = require('fs');

const peers = path.join(__dirname, '..', '..', 'tests', 'peers');
const load = (name) => require(require.resolve(name, { paths: [peers] }));
const codecs = { amf0: load('amf0-ts').AMF0, amf3: load('amf3-ts').AMF3 };

const [file, name, encoding, op, secondsText] = process.argv.slice(2);
const seconds = Number(secondsText || '0.5');
const codec = codecs[encoding];

function parseAll(bytes) {
  const values = [];
  let at = 0;
  while (at < bytes.length) {
    const [used, value] = codec.parse(bytes, at);
    if (used <= 0) throw new Error('no progress');
    at += used;
    values.push(value);
  }
  return values;
}

function stringifyAll(values) {
  return Buffer.concat(values.map((v) => Buffer.from(codec.stringify(v))));
}

// Runs fn for at least `seconds` and once at the least; answers calls per second.
function rate(fn) {
  const limit = seconds * 1e9;
  let n = 0;
  let elapsed = 0;
  const start = process.hrtime.bigint();
  do {
    fn();
    n++;
    elapsed = Number(process.hrtime.bigint() - start);
  } while (elapsed < limit);
  return (n * 1e9) / elapsed;
}

const line = fs.readFileSync(file, 'utf8').split('\n').find((l) => l.startsWith(`${name} ${encoding} `));
if (!line) throw new Error(`no message ${name} ${encoding}`);
const bytes = Uint8Array.from(Buffer.from(line.split(' ')[2], 'hex'));
if (op === 'decode') {
  console.log(`${rate(() => parseAll(bytes))} ${bytes.length}`);
} else {
  const values = parseAll(bytes);
  let size = 0;
  const r = rate(() => { size = stringifyAll(values).length; });
  console.log(`${r} ${size}`);
}
