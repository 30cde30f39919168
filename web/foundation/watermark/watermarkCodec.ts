// The beta watermark's tile and its reader. A 64 × 64 tile carries 128 payload bits, each as a pair of 4 × 4
// cells (white then black for a 1, black then white for a 0) drawn at alpha 1/255 on every other pixel. A
// screenshot is read back by averaging the horizontal brightness steps of every tile position, trying every
// tile origin under both slot layouts, and checking the id against its CRC, with up to two bits corrected.

/** Our build's sync word and the seed of its slot order: screenshots of builds with others are unreadable. */
export const SYNC_WORD = 0xc35a;
export const SLOT_ORDER_SEED = 0x7e1c_93a5;

export const TILE_SIZE = 64;
const CELL = 4;
const SLOTS_PER_ROW = 8;
const PAYLOAD_BITS = 128;
const ID_BITS = 64;
const CRC_BITS = 16;
const MAX_ID = (1n << 64n) - 1n;
const POSITIONS = TILE_SIZE * TILE_SIZE;
const STEP_RANGE = 511;
const LEADING_BAND = 0.04;
const PICKS = 8;
const PICK_SPACING = 3;
const LEAST_RELIABLE = 10;

export type SlotLayout = 'current' | 'legacy';

export interface WatermarkReading {
  ok: boolean;
  seed: bigint | null;
  crcOk: boolean;
  corrected: number;
  ambiguous: boolean;
  score: number;
  sync: number;
  fec: number;
  amp: number;
  dx: number;
  dy: number;
  tiles: number;
  legacy: boolean;
}

/** CRC-16/IBM-3740 (CCITT-FALSE): polynomial 0x1021, start 0xFFFF, no reflection, no final xor. */
export function crc16(bytes: Uint8Array): number {
  let crc = 0xffff;
  for (const byte of bytes) {
    crc ^= byte << 8;
    for (let bit = 0; bit < 8; bit++)
      crc = crc & 0x8000 ? ((crc << 1) ^ 0x1021) & 0xffff : (crc << 1) & 0xffff;
  }
  return crc;
}

function mulberry32(seed: number): () => number {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

function shuffledSlots(seed: number): number[] {
  const slots = Array.from({ length: PAYLOAD_BITS }, (_, index) => index);
  const next = mulberry32(seed);
  for (let k = PAYLOAD_BITS - 1; k >= 1; k--) {
    const j = Math.floor(next() * (k + 1));
    [slots[k], slots[j]] = [slots[j], slots[k]];
  }
  return slots;
}

/** The slot of each payload bit, by layout. */
export const payloadSlots: Record<SlotLayout, readonly number[]> = {
  current: shuffledSlots(SLOT_ORDER_SEED),
  legacy: Array.from({ length: PAYLOAD_BITS }, (_, index) => index),
};

/** `count` bits of `value`, most significant first. */
function bitsOf(value: bigint, count: number): number[] {
  return Array.from({ length: count }, (_, at) => Number((value >> BigInt(count - 1 - at)) & 1n));
}

const valueOf = (bits: readonly number[]) => bits.reduce((value, bit) => (value << 1n) | BigInt(bit), 0n);

function idCrc(id: bigint): number {
  const bytes = new Uint8Array(8);
  for (let at = 0; at < 8; at++) bytes[at] = Number((id >> BigInt(56 - 8 * at)) & 0xffn);
  return crc16(bytes);
}

function payloadOf(id: bigint): number[] {
  const idBits = bitsOf(id, ID_BITS);
  return [
    ...bitsOf(BigInt(SYNC_WORD), 16),
    ...idBits,
    ...bitsOf(BigInt(idCrc(id)), CRC_BITS),
    ...idBits.slice(0, 32).map((bit) => 1 - bit),
  ];
}

/**
 * The tile of `id` as 64 × 64 RGBA pixels. `layout` "legacy" lays the bits out in the older identity order,
 * which readers still recognise.
 */
export function encodeWatermarkTile(
  id: bigint,
  layout: SlotLayout = 'current',
): Uint8ClampedArray<ArrayBuffer> {
  if (typeof id !== 'bigint' || id < 0n || id > MAX_ID)
    throw new Error('seed must be a 64-bit unsigned integer');
  const payload = payloadOf(id);
  const cellWhite = new Uint8Array((TILE_SIZE / CELL) ** 2);
  const slots = payloadSlots[layout];
  payload.forEach((bit, index) => {
    const slot = slots[index];
    const left = Math.floor(slot / SLOTS_PER_ROW) * (TILE_SIZE / CELL) + (slot % SLOTS_PER_ROW) * 2;
    cellWhite[left] = bit;
    cellWhite[left + 1] = 1 - bit;
  });
  const pixels = new Uint8ClampedArray(POSITIONS * 4);
  for (let y = 0; y < TILE_SIZE; y++) {
    for (let x = 0; x < TILE_SIZE; x++) {
      if ((x + y) % 2 === 1) continue;
      const level = cellWhite[Math.floor(y / CELL) * (TILE_SIZE / CELL) + Math.floor(x / CELL)] ? 255 : 0;
      pixels.set([level, level, level, 1], (y * TILE_SIZE + x) * 4);
    }
  }
  return pixels;
}

const emptyReading = (): WatermarkReading => ({
  ok: false,
  seed: null,
  crcOk: false,
  corrected: 0,
  ambiguous: false,
  score: 0,
  sync: 0,
  fec: 0,
  amp: 0,
  dx: 0,
  dy: 0,
  tiles: 0,
  legacy: false,
});

// The robust mean of each tile position's horizontal brightness steps (4 pixels apart): the middle half of
// the values, so that edges of the picture under the pattern weigh little.
function positionMeans(width: number, height: number, rgba: Uint8Array | Uint8ClampedArray): Float64Array {
  const brightness = new Uint8Array(width * height);
  for (let at = 0; at < brightness.length; at++) {
    const p = at * 4;
    brightness[at] = Math.round(0.299 * rgba[p] + 0.587 * rgba[p + 1] + 0.114 * rgba[p + 2]);
  }
  const histograms = new Uint32Array(POSITIONS * STEP_RANGE);
  const counts = new Uint32Array(POSITIONS);
  for (let y = 0; y < height; y++) {
    const row = y * width;
    const positionRow = (y % TILE_SIZE) * TILE_SIZE;
    for (let x = 0; x + CELL < width; x++) {
      const position = positionRow + (x % TILE_SIZE);
      histograms[position * STEP_RANGE + brightness[row + x] - brightness[row + x + CELL] + 255]++;
      counts[position]++;
    }
  }
  const means = new Float64Array(POSITIONS);
  for (let position = 0; position < POSITIONS; position++) {
    const n = counts[position];
    const drop = Math.floor(n / 4);
    const keep = n - 2 * drop;
    if (keep === 0) continue;
    let seen = 0;
    let sum = 0;
    const base = position * STEP_RANGE;
    for (let bin = 0; bin < STEP_RANGE && seen < drop + keep; bin++) {
      const count = histograms[base + bin];
      if (count === 0) continue;
      // The part of this bin that lies inside the kept ranks drop .. drop + keep - 1.
      const inside = Math.min(seen + count, drop + keep) - Math.max(seen, drop);
      if (inside > 0) sum += inside * (bin - 255);
      seen += count;
    }
    means[position] = sum / keep;
  }
  return means;
}

function blockSums(means: Float64Array): Float64Array {
  const sums = new Float64Array(POSITIONS);
  for (let r = 0; r < TILE_SIZE; r++) {
    for (let c = 0; c < TILE_SIZE; c++) {
      let sum = 0;
      for (let i = 0; i < CELL; i++) {
        const row = ((r + i) % TILE_SIZE) * TILE_SIZE;
        for (let j = 0; j < CELL; j++) sum += means[row + ((c + j) % TILE_SIZE)];
      }
      sums[r * TILE_SIZE + c] = sum;
    }
  }
  return sums;
}

interface Candidate {
  layout: SlotLayout;
  dx: number;
  dy: number;
  soft: Float64Array;
  score: number;
  sync: number;
  fec: number;
  amp: number;
}

const syncSigns = bitsOf(BigInt(SYNC_WORD), 16).map((bit) => (bit ? 1 : -1));

function candidateAt(sums: Float64Array, layout: SlotLayout, dx: number, dy: number): Candidate {
  const slots = payloadSlots[layout];
  const soft = new Float64Array(PAYLOAD_BITS);
  for (let bit = 0; bit < PAYLOAD_BITS; bit++) {
    const slot = slots[bit];
    const row = (dy + CELL * Math.floor(slot / SLOTS_PER_ROW)) % TILE_SIZE;
    const column = (dx + 2 * CELL * (slot % SLOTS_PER_ROW)) % TILE_SIZE;
    soft[bit] = sums[row * TILE_SIZE + column] / 16;
  }
  let t = 0;
  let syncEnergy = 0;
  for (let d = 0; d < 16; d++) {
    t += syncSigns[d] * soft[d];
    syncEnergy += soft[d] ** 2;
  }
  let o = 0;
  let idEnergy = 0;
  let inverseEnergy = 0;
  for (let d = 0; d < 32; d++) {
    o -= soft[16 + d] * soft[96 + d];
    idEnergy += soft[16 + d] ** 2;
    inverseEnergy += soft[96 + d] ** 2;
  }
  const sync = syncEnergy === 0 ? 0 : t / Math.sqrt(16 * syncEnergy);
  const fec = idEnergy === 0 || inverseEnergy === 0 ? 0 : o / Math.sqrt(idEnergy * inverseEnergy);
  return {
    layout,
    dx,
    dy,
    soft,
    sync,
    fec,
    score: (16 * sync + 32 * fec) / 48,
    amp: (Math.max(0, t) / 16 + Math.sqrt(Math.max(0, o) / 32)) / 2,
  };
}

const circularDistance = (a: number, b: number) => {
  const apart = Math.abs(a - b);
  return Math.min(apart, TILE_SIZE - apart);
};

// The best few origins of one layout, spread apart: ranked by score, the near-best by strength.
function picksOf(sums: Float64Array, layout: SlotLayout): Candidate[] {
  const all: Candidate[] = [];
  for (let dx = 0; dx < TILE_SIZE; dx++) {
    for (let dy = 0; dy < TILE_SIZE; dy++) all.push(candidateAt(sums, layout, dx, dy));
  }
  all.sort((a, b) => b.score - a.score);
  const leading = all.findIndex((candidate) => candidate.score < all[0].score - LEADING_BAND);
  const bandEnd = leading < 0 ? all.length : leading;
  const ranked = [...all.slice(0, bandEnd).sort((a, b) => b.amp - a.amp), ...all.slice(bandEnd)];
  const picks: Candidate[] = [];
  for (const candidate of ranked) {
    if (picks.length === PICKS) break;
    const near = picks.some(
      (kept) =>
        circularDistance(kept.dx, candidate.dx) <= PICK_SPACING &&
        circularDistance(kept.dy, candidate.dy) <= PICK_SPACING,
    );
    if (!near) picks.push(candidate);
  }
  return picks;
}

interface BitReading {
  bits: number[];
  reliability: number[];
}

// The id's 64 bits then the 16 CRC bits; the id's upper half is read from both of its copies.
function readBits(soft: Float64Array): BitReading {
  const bits: number[] = [];
  const reliability: number[] = [];
  for (let g = 0; g < ID_BITS + CRC_BITS; g++) {
    const [v, weight] = g < 32 ? [(soft[16 + g] - soft[96 + g]) / 2, Math.SQRT2] : [soft[16 + g], 1];
    bits.push(v > 0 ? 1 : 0);
    reliability.push(Math.abs(v) * weight);
  }
  return { bits, reliability };
}

const checks = (bits: readonly number[]) =>
  idCrc(valueOf(bits.slice(0, ID_BITS))) === Number(valueOf(bits.slice(ID_BITS)));

const flipped = (bits: readonly number[], at: readonly number[]) =>
  bits.map((bit, index) => (at.includes(index) ? 1 - bit : bit));

interface Correction {
  bits: number[];
  corrected: number;
  ambiguous: boolean;
}

// The cheapest set of one, else two, flipped bits after which the CRC checks; null when none fits.
function correct({ bits, reliability }: BitReading): Correction | null {
  const fits: { at: number[]; cost: number }[] = [];
  for (let g = 0; g < bits.length; g++) {
    if (checks(flipped(bits, [g]))) fits.push({ at: [g], cost: reliability[g] });
  }
  if (fits.length === 0) {
    const weakest = bits
      .map((_, index) => index)
      .sort((a, b) => reliability[a] - reliability[b])
      .slice(0, LEAST_RELIABLE);
    for (let i = 0; i < weakest.length; i++) {
      for (let j = i + 1; j < weakest.length; j++) {
        const at = [weakest[i], weakest[j]];
        if (checks(flipped(bits, at))) fits.push({ at, cost: reliability[at[0]] + reliability[at[1]] });
      }
    }
  }
  if (fits.length === 0) return null;
  const cheapest = fits.reduce((best, fit) => (fit.cost < best.cost ? fit : best));
  return { bits: flipped(bits, cheapest.at), corrected: cheapest.at.length, ambiguous: fits.length > 1 };
}

function readingOf(
  candidate: Candidate,
  bits: readonly number[],
  crcOk: boolean,
  corrected: number,
  ambiguous: boolean,
  tiles: number,
): WatermarkReading {
  return {
    ok: crcOk,
    seed: valueOf(bits.slice(0, ID_BITS)),
    crcOk,
    corrected,
    ambiguous,
    score: Math.max(0, candidate.score),
    sync: candidate.sync,
    fec: candidate.fec,
    amp: candidate.amp,
    dx: candidate.dx,
    dy: candidate.dy,
    tiles,
    legacy: candidate.layout === 'legacy',
  };
}

/** Reads the watermark of a screenshot given as RGBA pixels, row by row. */
export function decodeWatermark(
  width: number,
  height: number,
  rgba: Uint8Array | Uint8ClampedArray,
): WatermarkReading {
  if (width < TILE_SIZE || height < TILE_SIZE) return emptyReading();
  const sums = blockSums(positionMeans(width, height, rgba));
  const tiles = (width * height) / POSITIONS;
  const current = picksOf(sums, 'current');
  const legacy = picksOf(sums, 'legacy');
  let winner: { candidate: Candidate; bits: number[] } | null = null;
  for (const candidate of [...current, ...legacy]) {
    const { bits } = readBits(candidate.soft);
    if (checks(bits) && (!winner || candidate.score > winner.candidate.score)) winner = { candidate, bits };
  }
  if (winner) return readingOf(winner.candidate, winner.bits, true, 0, false, tiles);
  const best = legacy[0].score > current[0].score ? legacy[0] : current[0];
  const reading = readBits(best.soft);
  const correction = correct(reading);
  if (!correction) return readingOf(best, reading.bits, false, 0, false, tiles);
  return readingOf(best, correction.bits, true, correction.corrected, correction.ambiguous, tiles);
}
