// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { editMinutesLeft, readFeedbackReport } from './feedbackReport';
import {
  feedbackTitle,
  platformLine,
  priorityLook,
  reporterCategories,
  statusLook,
} from './feedbackVocabulary';

describe('the feedback vocabulary', () => {
  it.each([
    { title: '  Map froze  ', message: 'whatever', shown: 'Map froze' },
    { title: null, message: 'First line\nsecond line', shown: 'First line' },
    { title: '   ', message: 'z'.repeat(100), shown: 'z'.repeat(80) },
    { title: undefined, message: '', shown: '' },
  ])('titles a report with title $title by "$shown"', ({ title, message, shown }) => {
    expect(feedbackTitle({ title, message })).toBe(shown);
  });

  it('draws an unknown status as "open" and no priority as "normal"', () => {
    expect(statusLook('archived').id).toBe('open');
    expect(statusLook('testing').chip).toContain('cyan');
    expect(priorityLook(null).id).toBe('normal');
    expect(priorityLook('critical').rank).toBe(0);
  });

  it('offers reporters GPS only in the desktop host and Performance never', () => {
    const ids = (desktop: boolean) => reporterCategories(desktop).map((entry) => entry.id);
    expect(ids(true)).toEqual(['voice', 'chat', 'map', 'gps', 'mdt', 'bodycam', 'overlays', 'ui', 'other']);
    expect(ids(false)).not.toContain('gps');
  });

  it.each([
    { report: { platform: 'linux', appVersion: '4.2.0' }, line: 'linux · 4.2.0' },
    { report: { appVersion: '4.2.0' }, line: '4.2.0' },
    { report: {}, line: '' },
  ])('joins the platform line of $report', ({ report, line }) => {
    expect(platformLine(report)).toBe(line);
  });

  it.each([
    { until: null, left: 0 },
    { until: 'soon', left: 0 },
    { until: '2026-12-16T12:00:00.000Z', left: 0 },
    { until: '2026-12-16T12:00:00.001Z', left: 1 },
    { until: '2026-12-16T12:14:00.000Z', left: 14 },
    { until: '2026-12-16T12:14:00.500Z', left: 15 },
  ])('leaves $left minutes to edit until $until', ({ until, left }) => {
    expect(editMinutesLeft(until, Date.parse('2026-12-16T12:00:00.000Z'))).toBe(left);
  });

  it('reads a strange record without breaking', () => {
    const read = readFeedbackReport({
      id: 7,
      kind: 'rant',
      message: 5,
      attachments: [{ id: 3 }, {}],
      location: { x: 'a' },
    });
    expect(read).toMatchObject({
      id: '7',
      kind: 'bug',
      message: '',
      attachments: [{ id: '3' }],
      location: null,
    });
  });
});
