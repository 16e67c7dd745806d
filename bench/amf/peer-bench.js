// One figure of the npm codecs amf0-ts and amf3-ts, for the AMF benchmark.
//   node peer-bench.js FILE CASE ENCODING decode|encode SECONDS
// FILE holds "<case> <encoding> <hex> <count> <text>" lines: our bytes of each message (a
// sequence of values, each in a context of its own), in a form the package reads, then how many
// values it holds and the hex of its last value's first text, checked before timing. "decode" times the package reading them; "encode" times it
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

// The first text of a value, depth first in member order.
function firstText(v) {
  if (typeof v === 'string') return v;
  if (v && typeof v === 'object' && !(v instanceof Date)) {
    for (const item of Object.values(v)) {
      const t = firstText(item);
      if (t) return t;
    }
  }
  return '';
}

// Runs fn untimed for `seconds`, as the other side does, then for at least `seconds` and once
// at the least; answers calls per second.
function rate(fn) {
  const limit = seconds * 1e9;
  const warm = process.hrtime.bigint();
  do fn(); while (Number(process.hrtime.bigint() - warm) < limit);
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
const [, , hex, count, text] = line.split(' ');
const bytes = Uint8Array.from(Buffer.from(hex, 'hex'));
const read = parseAll(bytes);
if (read.length !== Number(count) || firstText(read[read.length - 1]) !== Buffer.from(text || '', 'hex').toString('utf8'))
  throw new Error(`the package misread ${name} ${encoding}`);
if (op === 'decode') {
  console.log(`${rate(() => parseAll(bytes))} ${bytes.length}`);
} else {
  const values = parseAll(bytes);
  let size = 0;
  const r = rate(() => { size = stringifyAll(values).length; });
  console.log(`${r} ${size}`);
}
