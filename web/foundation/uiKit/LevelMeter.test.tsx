import { cleanup, render, screen } from '@solidjs/testing-library';
import { afterEach, describe, expect, it } from 'vitest';
import { LevelMeter } from './LevelMeter';

afterEach(cleanup);

const green = 'rgb(34, 197, 94)';
const yellow = 'rgb(234, 179, 8)';
const red = 'rgb(239, 68, 68)';

function colours(level: number, segments?: number) {
  render(() => <LevelMeter level={level} segments={segments} label="Microphone" />);
  const meter = screen.getByRole('meter', { name: 'Microphone' });
  return [...meter.children].map((segment) => (segment as HTMLElement).style.backgroundColor);
}

const run = (colour: string, count: number) => Array<string>(count).fill(colour);

describe('LevelMeter', () => {
  it.each([
    { level: 0.5, segments: 14, lit: [...run(green, 5), ...run(yellow, 2)] },
    { level: 1, segments: 14, lit: [...run(green, 5), ...run(yellow, 4), ...run(red, 5)] },
    { level: 1.7, segments: 10, lit: [...run(green, 4), ...run(yellow, 3), ...run(red, 3)] },
    { level: -0.2, segments: 14, lit: [] },
  ])(
    'lights round(level × segments) of them by position: $level of $segments',
    ({ level, segments, lit }) => {
      const shown = colours(level, segments);
      expect(shown).toHaveLength(segments);
      expect(shown.slice(0, lit.length)).toEqual(lit);
      expect(shown.slice(lit.length).every((colour) => ![green, yellow, red].includes(colour))).toBe(true);
    },
  );

  it('reports the level in percent', () => {
    render(() => <LevelMeter level={0.456} label="Output" />);
    const meter = screen.getByRole('meter', { name: 'Output' });
    expect(meter).toHaveAttribute('aria-valuenow', '46');
    expect(meter).toHaveAttribute('aria-valuemin', '0');
    expect(meter).toHaveAttribute('aria-valuemax', '100');
    expect(meter.children).toHaveLength(14);
  });

  it('staggers the pulse over groups of five segments', () => {
    render(() => <LevelMeter level={0.2} segments={7} pulse label="Voice" />);
    const segments = [...screen.getByRole('meter').children] as HTMLElement[];
    expect(segments.every((segment) => segment.classList.contains('meter-pulse'))).toBe(true);
    expect(segments.map((segment) => segment.style.animationDelay)).toEqual([
      '0ms',
      '90ms',
      '180ms',
      '270ms',
      '360ms',
      '0ms',
      '90ms',
    ]);
  });
});
