// One keystroke's settings search over the whole catalogue, in Spanish and in English. Run with
// `npx vitest bench settings/bench --run`; the suite (`vitest run`) does not pick it up. Besides vitest's
// table it prints the 95th percentile of single searches, the figure the search box is held to, and the
// first search, which also normalises every text once. Vitest warms each case up first; the warm-up's line
// comes first.
import { bench, describe } from 'vitest';
import type { SettingsVisibility } from '../settingsCatalog';
import { searchSettings } from '../settingsSearch';

// Everything visible, so every page and entry is scored.
const everything: SettingsVisibility = {
  can: () => true,
  bypass: true,
  nimbra: true,
  gps: true,
  krisp: true,
  beta: true,
  betaMember: true,
  gpsHelper: true,
};

const typed = [
  'micrófono entrada',
  'push to talk',
  'volumen eventos',
  'Brujula mapa',
  'cerrar sesión',
  'zzz',
];
// Every prefix of every query, as the box sees them while the member types.
const keystrokes = typed.flatMap((query) => Array.from(query, (_, length) => query.slice(0, length + 1)));

function percentile(values: number[], share: number): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(share * sorted.length))];
}

const firstStarted = performance.now();
searchSettings('m', everything, 'es');
console.log(`first search, texts normalised on the way: ${(performance.now() - firstStarted).toFixed(2)} ms`);

describe('settings search, one keystroke', () => {
  for (const language of ['es', 'en']) {
    const measured: number[] = [];
    let next = 0;
    bench(
      `interface in ${language}`,
      () => {
        const query = keystrokes[next];
        next = (next + 1) % keystrokes.length;
        const started = performance.now();
        searchSettings(query, everything, language);
        measured.push(performance.now() - started);
      },
      {
        time: 1000,
        teardown: () => {
          if (measured.length === 0) return;
          console.log(
            `interface in ${language}: p50 ${percentile(measured, 0.5).toFixed(3)} ms, ` +
              `p95 ${percentile(measured, 0.95).toFixed(3)} ms over ${measured.length} keystrokes`,
          );
          measured.length = 0;
        },
      },
    );
  }
});
