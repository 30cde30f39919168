// Writes the LiveKit SDK's protobuf messages as one .proto file, for protoc to
// make the C++ messages from. The SDK's package ships them only as generated
// JavaScript modules; their message types still carry every field with its
// number, type and label, which is all a .proto needs. The result is the
// same wire format as the modules'.
//
// Only what the selection reaches is written: the selection names oneof
// members ("FfiRequest.connect"); their messages keep only the selected
// members of their oneofs, every other message reached is written whole. A
// message left out arrives as unknown fields, which the parser skips, so the
// smaller file reads the SDK's messages as they are.
//
//   node proto_from_modules.mjs <node_modules folder> <selection file> <output .proto>
import { createRequire } from 'node:module';
import { readFileSync, readdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';

const [modulesDir, selectionFile, output] = process.argv.slice(2);
if (!modulesDir || !selectionFile || !output) {
  console.error('usage: proto_from_modules.mjs <node_modules folder> <selection file> <output .proto>');
  process.exit(2);
}

const require = createRequire(path.resolve(modulesDir, 'index.js'));
const { proto2, ScalarType } = require('@bufbuild/protobuf');
const protoDir = path.dirname(require.resolve('@livekit/rtc-ffi-bindings/proto/ffi_pb.js'));
const packageName = 'livekit.proto';

// Every message and enum of the package, by full name.
const messages = new Map();
const enums = new Map();
for (const file of readdirSync(protoDir).filter((name) => name.endsWith('_pb.js')).sort()) {
  for (const value of Object.values(require(path.join(protoDir, file)))) {
    if (value?.typeName && value.fields) {
      messages.set(value.typeName, value);
      continue;
    }
    let enumType;
    try {
      enumType = proto2.getEnumType(value);
    } catch {
      continue;
    }
    enums.set(enumType.typeName, enumType);
  }
}

// The selection: message -> the oneof members it keeps.
const selection = new Map();
for (const line of readFileSync(selectionFile, 'utf8').split('\n')) {
  const entry = line.replace(/#.*/, '').trim();
  if (!entry) continue;
  const dot = entry.lastIndexOf('.');
  const message = `${packageName}.${entry.slice(0, dot)}`;
  const member = entry.slice(dot + 1);
  const type = messages.get(message);
  if (!type?.fields.list().some((field) => field.oneof && field.name === member)) {
    throw new Error(`selection: ${entry} is not a oneof member`);
  }
  if (!selection.has(message)) selection.set(message, new Set());
  selection.get(message).add(member);
}

function keptFields(type) {
  const members = selection.get(type.typeName);
  return type.fields.list().filter((field) => !members || !field.oneof || members.has(field.name));
}

// Types nest inside the message their full name continues.
function parentOf(typeName) {
  const parent = typeName.slice(0, typeName.lastIndexOf('.'));
  return messages.has(parent) ? parent : null;
}
function localName(typeName) {
  return typeName.slice(typeName.lastIndexOf('.') + 1);
}
function typeReference(type) {
  return '.' + type.typeName;
}

// Everything the selection reaches, a nested type with the message around it.
const reached = new Set();
function reach(typeName) {
  if (reached.has(typeName)) return;
  reached.add(typeName);
  const parent = parentOf(typeName);
  if (parent) reach(parent);
  const type = messages.get(typeName);
  if (!type) return;
  for (const field of keptFields(type)) {
    const target = field.kind === 'map' ? field.V : field;
    if (target.kind === 'message' || target.kind === 'enum') reach(target.T.typeName);
  }
}
for (const message of selection.keys()) reach(message);

const scalarNames = Object.fromEntries(
  Object.entries(ScalarType)
    .filter(([, number]) => typeof number === 'number')
    .map(([name, number]) => [number, name.toLowerCase()]),
);

function fieldType(field) {
  if (field.kind === 'scalar') return scalarNames[field.T];
  if (field.kind === 'enum' || field.kind === 'message') return typeReference(field.T);
  throw new Error(`field ${field.name}: unexpected kind ${field.kind}`);
}

function mapValueType(value) {
  if (value.kind === 'scalar') return scalarNames[value.T];
  return typeReference(value.T);
}

function fieldLine(field) {
  if (field.delimited) throw new Error(`field ${field.name}: groups are not written`);
  if (field.kind === 'map') {
    return `map<${scalarNames[field.K]}, ${mapValueType(field.V)}> ${field.name} = ${field.no};`;
  }
  const options = field.packed ? ' [packed = true]' : '';
  const declaration = `${fieldType(field)} ${field.name} = ${field.no}${options};`;
  if (field.oneof) return declaration;
  if (field.repeated) return `repeated ${declaration}`;
  return `${field.req ? 'required' : 'optional'} ${declaration}`;
}

function isChild(typeName, parent) {
  return reached.has(typeName) && parentOf(typeName) === parent.typeName;
}

function writeEnum(enumType, indent, out) {
  out.push(`${indent}enum ${localName(enumType.typeName)} {`);
  for (const value of enumType.values) out.push(`${indent}  ${value.name} = ${value.no};`);
  out.push(`${indent}}`);
}

function writeMessage(type, indent, out) {
  out.push(`${indent}message ${localName(type.typeName)} {`);
  const inner = indent + '  ';
  for (const [name, nested] of messages) if (isChild(name, type)) writeMessage(nested, inner, out);
  for (const [name, nested] of enums) if (isChild(name, type)) writeEnum(nested, inner, out);
  const fields = keptFields(type);
  const oneofsWritten = new Set();
  for (const field of fields) {
    if (!field.oneof) {
      out.push(inner + fieldLine(field));
      continue;
    }
    if (oneofsWritten.has(field.oneof)) continue;
    oneofsWritten.add(field.oneof);
    out.push(`${inner}oneof ${field.oneof.name} {`);
    for (const member of fields.filter((kept) => kept.oneof === field.oneof)) out.push(`${inner}  ${fieldLine(member)}`);
    out.push(`${inner}}`);
  }
  out.push(`${indent}}`);
}

const out = [
  '// Made by proto_from_modules.mjs from the generated modules of @livekit/rtc-ffi-bindings.',
  'syntax = "proto2";',
  `package ${packageName};`,
  // The library's messages are small requests and events (media crosses as buffers, not fields), so the
  // table-driven code is fast enough, and it compiles in half the time of the unrolled code.
  'option optimize_for = CODE_SIZE;',
  '',
];
for (const [name, enumType] of enums) if (reached.has(name) && !parentOf(name)) writeEnum(enumType, '', out);
for (const [name, type] of messages) if (reached.has(name) && !parentOf(name)) writeMessage(type, '', out);
for (const name of [...messages.keys(), ...enums.keys()]) {
  if (!name.startsWith(packageName + '.')) throw new Error(`${name} is outside ${packageName}`);
}
writeFileSync(output, out.join('\n') + '\n');
