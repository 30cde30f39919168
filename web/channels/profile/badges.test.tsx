import { cleanup, fireEvent, render, screen } from '@solidjs/testing-library';
import { afterEach, describe, expect, it } from 'vitest';
import { I18nProvider } from '../../i18n/I18nProvider';
import { badgeDate, BadgeRow } from './BadgeRow';
import { BADGE_IDS, isKnownBadge, memberBadges, type MemberBadge } from './badges';
import { placeTooltip } from './tooltipPlacement';

afterEach(() => {
  cleanup();
  localStorage.clear();
});

describe('a member badge list', () => {
  it('keeps known hand-given badges in order, then staff, veteran and beta for a tester', () => {
    const record = {
      badges: [
        { id: 'veteran', grantedAt: '2025-01-02' },
        { id: 'mentor', note: 'Helped', grantedAt: '2026-03-05T10:00:00Z' },
        { id: 'unknown' },
        { id: 'beta' },
        { id: 'staff' },
        { id: 'contributor' },
        'junk',
      ],
      betaTester: true,
    };
    expect(memberBadges(record).map((badge) => badge.id)).toEqual([
      'mentor',
      'contributor',
      'staff',
      'veteran',
      'beta',
    ]);
    expect(memberBadges(record)[0]).toEqual({ id: 'mentor', note: 'Helped', since: '2026-03-05T10:00:00Z' });
    expect(memberBadges({ badges: [{ id: 'beta' }] })).toEqual([]);
  });

  it.each([
    ['mentor', true],
    ['beta', true],
    ['staff', true],
    ['admin', false],
    ['constructor', false],
    [3, false],
  ])('knows %s: %s', (id, known) => expect(isKnownBadge(id)).toBe(known));
});

describe('the badge row', () => {
  const nine: MemberBadge[] = BADGE_IDS.slice(0, 9).map((id) => ({ id }));

  it.each([
    [9, 6, 5, '+4'],
    [6, 6, 6, null],
    [3, 6, 3, null],
  ])('%i badges with max %i show %i', (count, max, shown, more) => {
    localStorage.setItem('tolvo-locale', 'en');
    const { container } = render(() => (
      <I18nProvider>
        <BadgeRow badges={nine.slice(0, count)} max={max} />
      </I18nProvider>
    ));
    expect(container.querySelectorAll('[data-badge]:not([data-badge="more"])')).toHaveLength(shown);
    expect(container.querySelector('[data-badge="more"]')?.textContent ?? null).toBe(more);
  });

  it('opens a tooltip with the name, note and date on focus, and closes it on blur and scroll', () => {
    localStorage.setItem('tolvo-locale', 'en');
    render(() => (
      <I18nProvider>
        <BadgeRow badges={[{ id: 'mentor', note: 'Helped us', since: '2026-03-05T10:00:00Z' }]} max={6} />
      </I18nProvider>
    ));
    const button = screen.getByRole('button', { name: 'Mentor' });
    fireEvent.focus(button);
    const tip = screen.getByRole('tooltip');
    expect(tip.textContent).toContain('Helps new players');
    expect(tip.textContent).toContain('Helped us');
    expect(tip.textContent).toContain('Since 5 Mar 2026');
    expect((tip.querySelector('[data-badge-note]') as HTMLElement).style.borderColor).toBe(
      'rgba(251, 113, 133, 0.4)',
    );
    fireEvent.blur(button);
    expect(screen.queryByRole('tooltip')).toBeNull();
    fireEvent.click(button);
    expect(screen.queryByRole('tooltip')).not.toBeNull();
    fireEvent.scroll(window);
    expect(screen.queryByRole('tooltip')).toBeNull();
  });

  it.each([
    ['es', '2026-03-05T10:00:00Z', '5 mar 2026'],
    ['en', '2026-03-05T10:00:00Z', '5 Mar 2026'],
    ['en', 'not a date', null],
    ['en', null, null],
  ] as const)('dates in %s: %s', (locale, since, shown) => expect(badgeDate(since, locale)).toBe(shown));
});

describe('tooltip placement', () => {
  const anchor = { left: 100, top: 200, width: 22, height: 22 };
  it.each([
    ['above when it fits', anchor, 80, 60, 1000, 800, { left: 71, top: 132, below: false }],
    [
      'below without room above',
      { ...anchor, top: 40 },
      80,
      60,
      1000,
      800,
      { left: 71, top: 70, below: true },
    ],
    [
      'above at the margin when neither fits',
      { ...anchor, top: 40 },
      80,
      760,
      1000,
      800,
      { left: 71, top: 8, below: false },
    ],
    ['inside the left edge', { ...anchor, left: 0 }, 80, 60, 1000, 800, { left: 8, top: 132, below: false }],
    [
      'inside the right edge',
      { ...anchor, left: 990 },
      80,
      60,
      1000,
      800,
      { left: 912, top: 132, below: false },
    ],
  ])('%s', (_name, box, width, height, windowWidth, windowHeight, place) =>
    expect(placeTooltip(box, width, height, windowWidth, windowHeight)).toEqual(place),
  );
});
