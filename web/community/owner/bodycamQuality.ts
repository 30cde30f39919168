// The choices of the bodycam quality card and the data volume they mean.

export interface QualityChoice {
  height: number;
  fps: number;
  bitrateKbps: number;
}

/** What the card holds before the service has answered. */
export const initialQuality: QualityChoice = { height: 720, fps: 30, bitrateKbps: 1500 };

const offeredHeights = [360, 480, 540, 720];
const offeredFps = [5, 10, 15, 20, 24, 30];
export const bitrateRange = { min: 150, max: 3000, step: 50 };

// A stored value outside the usual choices stays choosable, so opening the card never changes it.
const withCurrent = (choices: number[], current: number) =>
  choices.includes(current) ? choices : [...choices, current].sort((a, b) => a - b);

/** The 16:9 width of a height, rounded to an even number of pixels as video encoders need. */
export const widthFor = (height: number) => Math.round((height * 16) / 9 / 2) * 2;

export const heightChoices = (current: number) =>
  withCurrent(offeredHeights, current).map((height) => ({
    value: height,
    label: `${height}p (${widthFor(height)}×${height})`,
  }));

export const fpsChoices = (current: number) =>
  withCurrent(offeredFps, current).map((fps) => ({ value: fps, label: `${fps} fps` }));

/** Gigabytes an hour at the bitrate, in the language's number format with at most two decimals. */
export const hourlyGigabytes = (kbps: number, locale: string) =>
  new Intl.NumberFormat(locale, { maximumFractionDigits: 2 }).format((kbps * 3600) / 8 / 1_000_000);
