// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { denyAccess, legalAcceptancePending, readAccessAnswer, roleColor } from './accessAnswer';

const preview = { roles: [{ id: 'r1', name: 'Police', color: 0x3366ff, icon: null }] };

describe('readAccessAnswer', () => {
  it.each([
    [
      'a full answer',
      {
        allowed: true,
        linked: true,
        appBlocked: false,
        team: 'Police',
        robloxId: '42',
        rolePreview: preview,
      },
      { allowed: true, linked: true, appBlocked: false, team: 'Police', rolePreview: preview },
      '42',
    ],
    [
      'truthiness and missing fields',
      { allowed: 1, team: 7, robloxId: 42 },
      { allowed: true, linked: false, appBlocked: false, team: null, rolePreview: null },
      null,
    ],
    [
      'a role preview without a list of roles',
      { allowed: true, linked: true, rolePreview: { roles: 'r1' } },
      { allowed: true, linked: true, appBlocked: false, team: null, rolePreview: null },
      null,
    ],
  ])('%s', (_, answer, info, robloxId) => {
    const reading = readAccessAnswer(answer);
    expect(reading?.info).toEqual(info);
    expect(reading?.robloxId).toBe(robloxId);
  });

  it('takes the legal state only when the current version is text', () => {
    expect(readAccessAnswer({ currentLegalVersion: '3', acceptedLegalVersion: '2' })?.legal).toEqual({
      accepted: '2',
      current: '3',
    });
    expect(readAccessAnswer({ currentLegalVersion: '3', acceptedLegalVersion: 2 })?.legal).toEqual({
      accepted: null,
      current: '3',
    });
    expect(readAccessAnswer({ currentLegalVersion: 3 })?.legal).toBeUndefined();
  });

  it.each([null, 'allowed', [true], 5])('reads %j as no answer', (answer) => {
    expect(readAccessAnswer(answer)).toBeNull();
  });
});

it('a refusal keeps linked true and the running preview', () => {
  expect(denyAccess(null)).toEqual({
    allowed: false,
    linked: true,
    appBlocked: false,
    team: null,
    rolePreview: null,
  });
  const previous = { allowed: true, linked: false, appBlocked: true, team: 'Fire', rolePreview: preview };
  expect(denyAccess(previous)).toEqual({
    allowed: false,
    linked: true,
    appBlocked: false,
    team: null,
    rolePreview: preview,
  });
});

it.each([
  [null, null, false],
  [{ accepted: '2', current: '2' }, null, false],
  [{ accepted: '1', current: '2' }, null, true],
  [{ accepted: null, current: '2' }, null, true],
  [{ accepted: '1', current: '2' }, '2', false],
  [{ accepted: '1', current: '3' }, '2', true],
])('legal state %j with %j accepted now is pending: %s', (legal, acceptedNow, pending) => {
  expect(legalAcceptancePending(legal, acceptedNow)).toBe(pending);
});

it('writes role colours as six lower-case hex digits', () => {
  expect(roleColor(0x3366ff)).toBe('#3366ff');
  expect(roleColor(0xab)).toBe('#0000ab');
});
