// What a program and the processes it started hold, read from /proc: resident memory, threads and open files,
// for the program alone and for its whole tree (the web engine's processes below it), and which processes of a
// run are still alive.
import { readdirSync, readFileSync } from 'node:fs';

const MIB = 1024 * 1024;

// Each living process's parent, by process id.
function parents() {
  const table = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      table.set(Number(name), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch {
      // gone meanwhile
    }
  }
  return table;
}

/** The ids of the living processes below `pid`, at any depth. */
export function descendantsOf(pid) {
  const children = new Map();
  for (const [child, parent] of parents()) children.set(parent, [...(children.get(parent) ?? []), child]);
  const found = [];
  const visit = (id) => {
    for (const child of children.get(id) ?? []) {
      found.push(child);
      visit(child);
    }
  };
  visit(pid);
  return found;
}

// A line "Name:   N kB" of a /proc file, in bytes; 0 when the process has gone.
function kilobytes(text, name) {
  const match = new RegExp(`^${name}:\\s+(\\d+) kB`, 'm').exec(text);
  return match ? Number(match[1]) * 1024 : 0;
}

const readOr = (file, fallback) => {
  try {
    return readFileSync(file, 'utf8');
  } catch {
    return fallback;
  }
};

const openFiles = (pid) => {
  try {
    return readdirSync(`/proc/${pid}/fd`).length;
  } catch {
    return 0;
  }
};

/**
 * One process: `rss` and `pss` (its share of the pages it shares with others) in bytes, from smaps_rollup;
 * `anonymous`, the resident pages no file backs (the heaps); `threads`; `files`, the open descriptors.
 */
export function processFigures(pid) {
  const rollup = readOr(`/proc/${pid}/smaps_rollup`, '');
  const status = readOr(`/proc/${pid}/status`, '');
  return {
    rss: kilobytes(rollup, 'Rss'),
    pss: kilobytes(rollup, 'Pss'),
    anonymous: kilobytes(rollup, 'Anonymous'),
    threads: Number(/^Threads:\s+(\d+)/m.exec(status)?.[1] ?? 0),
    files: openFiles(pid),
  };
}

/**
 * The program `pid` alone (`host`) and with every process below it (`tree`: the sum of their proportional sets,
 * so pages they share count once; threads and open files summed; `processes` counted).
 */
export function treeFigures(pid) {
  const host = processFigures(pid);
  const below = descendantsOf(pid).map(processFigures);
  const sum = (key) => below.reduce((total, figures) => total + figures[key], host[key]);
  return {
    host,
    tree: { pss: sum('pss'), threads: sum('threads'), files: sum('files'), processes: below.length + 1 },
  };
}

/** Bytes as MiB with one decimal. */
export const mib = (bytes) => Math.round((bytes / MIB) * 10) / 10;

/**
 * The processes that run with `variable`=`value` in their environment (a folder of one run, say): what a run
 * started and left behind, whoever its parent now is.
 */
export function processesWithEnv(variable, value) {
  const wanted = `${variable}=${value}`;
  const found = [];
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name) || Number(name) === process.pid) continue;
    const environment = readOr(`/proc/${name}/environ`, '');
    if (!environment.split('\0').includes(wanted)) continue;
    const command = readOr(`/proc/${name}/cmdline`, '').split('\0').filter(Boolean).join(' ');
    // A process that has ended but not been reaped still shows its environment.
    const state = /^State:\s+(\S)/m.exec(readOr(`/proc/${name}/status`, ''))?.[1];
    if (state && state !== 'Z') found.push({ pid: Number(name), command });
  }
  return found;
}
