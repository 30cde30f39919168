// The body-camera look over a fixed clock: its labels, the name and subtitle, and the local time and date as
// they move on each second.
import { cleanup, render } from '@solidjs/testing-library';
import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { BodycamHud } from './BodycamHud';

beforeEach(() => vi.useFakeTimers({ toFake: ['setInterval', 'clearInterval', 'Date'] }));
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const shown = (selector: string) => document.querySelector(selector)?.textContent;

it('shows the labels, the name and subtitle in capitals and the clock, moving on every second', () => {
  vi.setSystemTime(new Date(2026, 11, 31, 23, 59, 58));
  render(() => <BodycamHud name="Ana <b>x</b>" subtitle="Unit 12" />);
  const hud = document.querySelector('[data-bodycam-hud]')!;
  expect(hud.textContent).toContain('REC');
  expect(hud.textContent).toContain('AXON BODY');
  expect(hud.querySelector('b')).toBeNull();
  expect([shown('[data-hud-name]'), shown('[data-hud-subtitle]')]).toEqual(['ANA <B>X</B>', 'UNIT 12']);
  // Each bracket sits the margin away from its own corner (the smallest margin, since jsdom measures 0 px).
  const brackets = [...hud.querySelectorAll<HTMLElement>('[data-hud-bracket]')];
  expect(
    brackets.map((bracket) => {
      const [edge, side] = bracket.dataset.hudBracket!.split('-') as ('top' | 'bottom' | 'left' | 'right')[];
      return [bracket.dataset.hudBracket, bracket.style[edge], bracket.style[side]];
    }),
  ).toEqual(['top-left', 'top-right', 'bottom-left', 'bottom-right'].map((corner) => [corner, '6px', '6px']));
  expect(getComputedStyle(hud).pointerEvents).toBe('none');

  const clock = () => [shown('[data-hud-time]'), shown('[data-hud-date]')];
  expect(clock()).toEqual(['23:59:58', '2026-12-31']);
  vi.advanceTimersByTime(1000);
  expect(clock()).toEqual(['23:59:59', '2026-12-31']);
  vi.advanceTimersByTime(1000);
  expect(clock()).toEqual(['00:00:00', '2027-01-01']);
});

it('leaves the subtitle out when there is none', () => {
  render(() => <BodycamHud name="Ana" />);
  expect(document.querySelector('[data-hud-subtitle]')).toBeNull();
});
