// The independent side of the AMF peer test: encodes values with the npm packages amf0-ts and
// amf3-ts, and decodes our bytes with them. Only the simple types: the packages are wrong on
// AMF3 sealed traits and lack AMF0 strict arrays and the switch to AMF3.
//
//   node peer.js encode        prints "<encoding> <name> <both|peer|ours> <hex or ->" per case
//   node peer.js decode FILE   reads "<encoding> <name> <hex>" lines, prints "ok ..." or "fail ..."
'use strict';
const path = require('path');
const fs = require('fs');

const peers = path.join(__dirname, '..', '..', 'peers');
const load = (name) => require(require.resolve(name, { paths: [peers] }));
const { AMF0 } = load('amf0-ts');
const { AMF3, Stream } = load('amf3-ts');

class P {}
AMF0.registerClassAlias('P', P);
const typed = Object.assign(new P(), { x: 1, y: 'two' });
const shared = { id: 7 };
const mixed = Object.assign([], [1, 2], { Key: 'Value' });

// "both": we decode the peer's bytes and the peer decodes ours; "peer": only the first, for
// what our encoder writes in a form the package cannot read; "ours": only the second, for what
// the package cannot write.
const cases = {
  amf0: [
    ['number', 1.5, 'both'],
    ['zero', 0, 'both'],
    ['bigNumber', -2.5e10, 'both'],
    ['nan', NaN, 'both'],
    ['infinity', Infinity, 'both'],
    ['true', true, 'both'],
    ['false', false, 'both'],
    ['string', 'hello', 'both'],
    ['emptyString', '', 'both'],
    ['unicode', 'h\u00e9llo \u20ac \u{1F600}', 'both'],
    ['longString', 'z'.repeat(70000), 'both'],
    ['null', null, 'both'],
    ['undefined', undefined, 'both'],
    ['object', { a: 1, b: 'x', nested: { c: true } }, 'both'],
    ['references', { r1: shared, r2: shared }, 'both'],
    // The package reads an ECMA array's count as the array length too, so that a mixed array
    // comes back one hole longer: only our side reads these.
    ['mixedArray', mixed, 'peer'],
    ['denseArray', [1, 2, 3], 'peer'],  // ours is a strict array, which the package cannot read
    ['associativeArray', Object.assign([], { k: 'v' }), 'peer'],
    ['date', new Date(1e12), 'both'],
    ['typedObject', typed, 'both'],
  ],
  amf3: [
    ['int0', 0, 'both'],
    ['int127', 127, 'both'],
    ['int128', 128, 'both'],
    ['int16383', 16383, 'both'],
    ['int16384', 16384, 'both'],
    ['int2097151', 2097151, 'both'],
    ['int2097152', 2097152, 'both'],
    ['int268435455', 268435455, 'both'],
    ['intMinus1', -1, 'both'],
    ['intMin', -268435456, 'both'],
    ['overMax', 268435456, 'both'],
    ['underMin', -268435457, 'both'],
    ['double', 1.5, 'both'],
    ['nan', NaN, 'both'],
    ['true', true, 'both'],
    ['false', false, 'both'],
    ['null', null, 'both'],
    ['undefined', undefined, 'both'],
    ['string', 'hello', 'both'],
    ['emptyString', '', 'both'],
    ['unicode', 'h\u00e9llo \u20ac \u{1F600}', 'both'],
    ['longString', 'z'.repeat(70000), 'both'],
    ['stringReferences', ['hi', 'hi', 'ho', 'hi'], 'both'],
    ['object', { a: 1, b: { c: 'x' }, list: [1, 2, 3] }, 'both'],
    ['objectReferences', { r1: shared, r2: shared }, 'both'],
    ['denseArray', [1, 'a', true], 'both'],
    ['mixedArray', mixed, 'both'],
    ['associativeArray', Object.assign([], { k: 'v' }), 'both'],
    ['date', new Date(1e12), 'both'],
    ['byteArray', new Stream([1, 2, 3, 255]), 'both'],
    ['vectorInt', new Int32Array([1, 2147483647]), 'both'],
    ['vectorIntNegative', new Int32Array([-1, -2147483648]), 'ours'],  // the package cannot write these
    ['vectorUint', new Uint32Array([0, 4294967295]), 'both'],
    ['vectorDouble', new Float64Array([0.5, -1e300]), 'both'],
  ],
};

const codec = { amf0: AMF0, amf3: AMF3 };
const toHex = (bytes) => Buffer.from(bytes).toString('hex');

function same(a, b) {
  if (Object.is(a, b)) return true;
  if (a instanceof Date || b instanceof Date)
    return a instanceof Date && b instanceof Date && a.getTime() === b.getTime();
  if (a instanceof Stream || b instanceof Stream)
    return a instanceof Stream && b instanceof Stream && same(Array.from(a.data), Array.from(b.data));
  if (ArrayBuffer.isView(a) || ArrayBuffer.isView(b))
    return a.constructor === b.constructor && a.length === b.length && a.every((x, i) => Object.is(x, b[i]));
  if (typeof a !== 'object' || typeof b !== 'object' || a === null || b === null) return false;
  if (Array.isArray(a) !== Array.isArray(b) || Object.getPrototypeOf(a) !== Object.getPrototypeOf(b)) return false;
  const ka = Object.keys(a);
  const kb = Object.keys(b);
  if (ka.length !== kb.length || (Array.isArray(a) && a.length !== b.length)) return false;
  return ka.every((k) => Object.prototype.hasOwnProperty.call(b, k) && same(a[k], b[k]));
}

function show(v) {
  try {
    const s = JSON.stringify(v, (k, x) => (ArrayBuffer.isView(x) ? Array.from(x) : x));
    return s === undefined ? String(v) : s.slice(0, 200);
  } catch (e) {
    return String(v);
  }
}

const [mode, file] = process.argv.slice(2);
if (mode === 'encode') {
  for (const [encoding, list] of Object.entries(cases))
    for (const [name, value, dir] of list)
      console.log(`${encoding} ${name} ${dir} ${dir === 'ours' ? '-' : toHex(codec[encoding].stringify(value))}`);
} else if (mode === 'decode') {
  for (const line of fs.readFileSync(file, 'utf8').split('\n')) {
    if (!line.trim()) continue;
    const [encoding, name, hex] = line.trim().split(' ');
    const entry = (cases[encoding] || []).find((c) => c[0] === name);
    if (!entry) {
      console.log(`fail ${encoding} ${name}: no such case`);
      continue;
    }
    try {
      const [end, value] = codec[encoding].parse(Uint8Array.from(Buffer.from(hex || '', 'hex')));
      const size = (hex || '').length / 2;
      if (end !== size) console.log(`fail ${encoding} ${name}: read ${end} of ${size} bytes`);
      else if (!same(value, entry[1])) console.log(`fail ${encoding} ${name}: read ${show(value)}, expected ${show(entry[1])}`);
      else console.log(`ok ${encoding} ${name}`);
    } catch (e) {
      console.log(`fail ${encoding} ${name}: ${e.message}`);
    }
  }
} else {
  console.error('usage: peer.js encode | decode FILE');
  process.exit(2);
}
