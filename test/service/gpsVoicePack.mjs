// GPS voice packs for the fake service's speech folder, made when needed: each phrase's clip is MP3 from ffmpeg,
// and the pack and the manifest "gps-voice.json" that names it are written into the folder. Where a clip comes
// from is one function: a tone of its own pitch per phrase, which a recording tells apart, or the phrase spoken
// by espeak-ng.
//
//   node test/service/gpsVoicePack.mjs --folder DIR [--spoken]   writes the Spanish and English packs of every
//                                                                phrase (and the road names of the fake network)
import { spawn } from 'node:child_process';
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { fileURLToPath } from 'node:url';

const CLIP_RATE = 24_000;

/** Runs `command` with `input` on its standard input; resolves to its standard output. */
function run(command, args, input) {
  return new Promise((resolve, reject) => {
    const child = spawn(command, args, { stdio: ['pipe', 'pipe', 'pipe'] });
    const out = [];
    let err = '';
    child.stdout.on('data', (chunk) => out.push(chunk));
    child.stderr.on('data', (chunk) => (err += chunk));
    child.on('error', reject);
    child.on('close', (code) =>
      code === 0 ? resolve(Buffer.concat(out)) : reject(new Error(`${command} failed (${code}): ${err}`)),
    );
    child.stdin.end(input);
  });
}

const toMp3 = (inputArgs, input) =>
  run(
    'ffmpeg',
    [
      '-hide_banner',
      '-loglevel',
      'error',
      ...inputArgs,
      '-ac',
      '1',
      '-ar',
      String(CLIP_RATE),
      '-c:a',
      'libmp3lame',
      '-b:a',
      '64k',
      '-f',
      'mp3',
      'pipe:1',
    ],
    input,
  );

/** The pitch of the tone clip of the phrase at `index` in a pack's list: 400 Hz, then 150 Hz higher each. */
export const toneFrequency = (index) => 400 + 150 * index;
export const TONE_SECONDS = 0.4;

/** A clip source: a tone of the phrase's own pitch. */
export const toneClips = () => (_phrase, index) =>
  toMp3(['-f', 'lavfi', '-i', `sine=frequency=${toneFrequency(index)}:duration=${TONE_SECONDS}`]);

/** A clip source: the phrase's words, spoken by espeak-ng in `lang`. */
export const spokenClips = (lang) => async (phrase) => {
  const wav = await run('espeak-ng', ['-v', lang, '--stdout', spokenText(phrase, lang)]);
  return toMp3(['-f', 'wav', '-i', 'pipe:0'], wav);
};

const words = {
  en: {
    in: (d) => (d === 0 ? 'Now' : `In ${d} metres`),
    turn: {
      'slight-left': 'bear left',
      left: 'turn left',
      'sharp-left': 'turn sharp left',
      'slight-right': 'bear right',
      right: 'turn right',
      'sharp-right': 'turn sharp right',
      uturn: 'make a U-turn',
    },
    light: ['at the traffic light', 'at the second traffic light', 'at the third traffic light'],
    stop: ['at the stop sign', 'at the second stop sign', 'at the third stop sign'],
    exit: (n) => `at the roundabout, take exit ${n}`,
    lane: {
      left: 'keep to the left lane',
      lefts: 'use the left lanes',
      right: 'keep to the right lane',
      rights: 'use the right lanes',
      center: 'keep to the centre lane',
      centers: 'use the centre lanes',
    },
    onto: (road) => `onto ${road}`,
    fixed: {
      'arrive.soon': 'You are arriving',
      'arrive.now': 'You have arrived',
      recalculating: 'Recalculating',
      'route.changed': 'Route changed',
      'road.open': 'A faster route is available',
    },
    alert: {
      rerouted: 'Route changed to avoid',
      noway: 'No way around',
      offer: 'Faster route avoiding',
      ahead: 'Ahead:',
    },
  },
  es: {
    in: (d) => (d === 0 ? 'Ahora' : `En ${d} metros`),
    turn: {
      'slight-left': 'gira ligeramente a la izquierda',
      left: 'gira a la izquierda',
      'sharp-left': 'gira bruscamente a la izquierda',
      'slight-right': 'gira ligeramente a la derecha',
      right: 'gira a la derecha',
      'sharp-right': 'gira bruscamente a la derecha',
      uturn: 'cambia de sentido',
    },
    light: ['en el semáforo', 'en el segundo semáforo', 'en el tercer semáforo'],
    stop: ['en el stop', 'en el segundo stop', 'en el tercer stop'],
    exit: (n) => `en la rotonda, toma la salida ${n}`,
    lane: {
      left: 'sigue por el carril izquierdo',
      lefts: 'usa los carriles izquierdos',
      right: 'sigue por el carril derecho',
      rights: 'usa los carriles derechos',
      center: 'sigue por el carril central',
      centers: 'usa los carriles centrales',
    },
    onto: (road) => `hacia ${road}`,
    fixed: {
      'arrive.soon': 'Estás llegando',
      'arrive.now': 'Has llegado',
      recalculating: 'Recalculando',
      'route.changed': 'Ruta cambiada',
      'road.open': 'Hay una ruta más rápida',
    },
    alert: {
      rerouted: 'Ruta cambiada para evitar',
      noway: 'No hay alternativa',
      offer: 'Ruta más rápida evitando',
      ahead: 'Atención:',
    },
  },
};

/** What a phrase key says, in words a speech synthesiser reads. */
export function spokenText(phrase, lang) {
  const w = words[lang] ?? words.en;
  if (phrase.startsWith('road:')) return w.onto(phrase.slice(5));
  if (Object.hasOwn(w.fixed, phrase)) return w.fixed[phrase];
  const [head, ...rest] = phrase.split('.');
  if (head === 'turn') {
    const [d, type, control] = rest;
    const [, name, ordinal] = /^(light|stop)?(\d?)$/.exec(control) ?? [];
    const at = name ? ' ' + w[name][(Number(ordinal) || 1) - 1] : '';
    return `${w.in(Number(d))}, ${w.turn[type] ?? type}${at}`;
  }
  if (head === 'rb') return `${w.in(Number(rest[0]))}, ${w.exit(rest[1])}`;
  if (head === 'lane') return w.lane[rest[0]] ?? rest[0];
  if (Object.hasOwn(w.alert, head)) return `${w.alert[head]} ${rest.join(' ')}`;
  return phrase;
}

const DISTANCES = [1000, 500, 300, 200, 100, 0];
const TURNS = ['slight-left', 'left', 'sharp-left', 'slight-right', 'right', 'sharp-right', 'uturn'];
const CONTROLS = ['', 'light', 'light2', 'light3', 'stop', 'stop2', 'stop3'];
const ALERT_KINDS = [
  'works',
  'closure',
  'tree',
  'debris',
  'crash',
  'oil',
  'signal',
  'control',
  'radar',
  'perimeter',
];

/** Every phrase key guidance may ask for, with the given road names. */
export function gpsVoiceVocabulary(roadNames = []) {
  return [
    ...DISTANCES.flatMap((d) =>
      TURNS.flatMap((type) => CONTROLS.map((control) => `turn.${d}.${type}.${control}`)),
    ),
    ...DISTANCES.flatMap((d) => [1, 2, 3, 4, 5, 6].map((exit) => `rb.${d}.${exit}`)),
    ...[...new Set(roadNames)].map((name) => 'road:' + name),
    ...['left', 'lefts', 'right', 'rights', 'center', 'centers'].map((summary) => 'lane.' + summary),
    'arrive.soon',
    'arrive.now',
    'recalculating',
    'route.changed',
    'road.open',
    ...['rerouted', 'noway', 'offer', 'ahead'].flatMap((prefix) =>
      ALERT_KINDS.map((kind) => `${prefix}.${kind}`),
    ),
  ];
}

/** The pack file of `clips` (phrase key → MP3 bytes): the index's length, the index, the clips. */
export function packFile(clips) {
  const index = {};
  let offset = 0;
  for (const [phrase, clip] of clips) {
    index[phrase] = [offset, clip.length];
    offset += clip.length;
  }
  const json = Buffer.from(JSON.stringify(index));
  const header = Buffer.alloc(4);
  header.writeUInt32LE(json.length);
  return Buffer.concat([header, json, ...clips.map(([, clip]) => clip)]);
}

/**
 * Writes the pack "gps-voice-<lang>-<version>.bin" of `phrases` into `folder`, its clips from `clipOf(phrase,
 * index)` made at most `parallel` at a time, and names it for `lang` in the folder's manifest.
 */
export async function writeGpsVoicePack(folder, { lang, phrases, clipOf, version = 1, parallel = 4 }) {
  const clips = new Array(phrases.length);
  let next = 0;
  const worker = async () => {
    while (next < phrases.length) {
      const index = next++;
      clips[index] = [phrases[index], await clipOf(phrases[index], index)];
    }
  };
  await Promise.all(Array.from({ length: Math.min(parallel, phrases.length) }, worker));
  const file = `gps-voice-${lang}-${version}.bin`;
  writeFileSync(path.join(folder, file), packFile(clips));
  const manifestPath = path.join(folder, 'gps-voice.json');
  const manifest = existsSync(manifestPath) ? JSON.parse(readFileSync(manifestPath, 'utf8')) : { files: {} };
  manifest.files[lang] = file;
  writeFileSync(manifestPath, JSON.stringify(manifest));
  return file;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const { values } = parseArgs({ options: { folder: { type: 'string' }, spoken: { type: 'boolean' } } });
  if (!values.folder) throw new Error('--folder DIR is required');
  const { webFixture } = await import('./webFixture.mjs');
  const roads = await webFixture('map/fixtures/roadFixture.ts', 'roadFixture');
  const phrases = gpsVoiceVocabulary(roads.edges.map((edge) => edge.name).filter(Boolean));
  for (const lang of ['es', 'en']) {
    const clipOf = values.spoken ? spokenClips(lang) : toneClips();
    await writeGpsVoicePack(values.folder, { lang, phrases, clipOf });
  }
}
