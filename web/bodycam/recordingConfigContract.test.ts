// The configs the front end sends with start_recording, built from a few
// stored settings, must match the committed fixture that the host's tests
// decode field by field: a change on either side shows up on both.
import { expect, it, vi } from 'vitest';
import fixture from '../../test/fixtures/recording-configs.json';

const k = (name: string) => `tolvo-bodycam-rec-${name}`;

const cases: {
  name: string;
  stored: Record<string, string>;
  identity?: { name: string; subtitle: string };
}[] = [
  { name: 'fresh install', stored: {} },
  {
    name: 'dashcam with a disk cap',
    stored: {
      [k('enabled')]: 'true',
      [k('mode')]: 'dashcam',
      [k('folder')]: '/home/ana/Clips',
      [k('resolution')]: '1080',
      [k('split-minutes')]: '10',
      [k('disk-cap-mb')]: '20480',
      [k('bitrate-kbps')]: '8000',
    },
  },
  {
    name: 'clips with phrases',
    stored: {
      [k('mode')]: 'clips',
      [k('folder')]: '/clips',
      [k('clip-seconds')]: '45',
      'tolvo-voice-clip-phrases': JSON.stringify([{ text: 'shots fired', seconds: 90 }, { text: 'panic' }]),
    },
  },
  {
    name: 'both audio sources on separate tracks',
    stored: {
      [k('mode')]: 'manual',
      [k('folder')]: '/clips',
      [k('resolution')]: '720',
      [k('include-mic')]: 'true',
      [k('include-desktop-audio')]: 'true',
      [k('separate-tracks')]: 'true',
    },
  },
  {
    name: 'a watermark with non-ASCII names',
    stored: { [k('overlay')]: 'true', [k('folder')]: '/Vídeos/Cámara' },
    identity: { name: 'Ñandú Pérez 🚓', subtitle: 'Policía · Unidad 7' },
  },
];

it('the configs built from stored settings are the fixture the host decodes', async () => {
  const built = [];
  for (const { name, stored, identity } of cases) {
    localStorage.clear();
    for (const [key, value] of Object.entries(stored)) localStorage.setItem(key, value);
    vi.resetModules();
    const { buildRecordingConfig } = await import('./recordingSettingsStore');
    built.push({ name, config: buildRecordingConfig(identity) });
  }
  expect(built).toEqual(fixture);
});
