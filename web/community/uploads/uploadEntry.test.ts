// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { deleteQuestion, placeOf, readUploadEntries, readUploadTotals, totalsWithout } from './uploadEntry';

const [base] = readUploadEntries([
  { id: 'u1', purpose: 'feedback', size: 3000, createdAt: 'x', reviewedAt: null },
]);
const entry = (fields: object) => ({ ...base, ...fields });

describe('an uploaded image', () => {
  it.each([
    ['a banner in use', { purpose: 'banner', refId: 'b1' }, { key: 'settings.images.onBanner' }],
    ['a banner not sent yet', { purpose: 'banner', refId: null }, { key: 'settings.images.unsentBanner' }],
    ['a report with a title', { refId: 'f1', refTitle: 'Map froze' }, { title: 'Map froze' }],
    ['a report without a title', { refId: 'f1', refTitle: null }, { key: 'settings.images.onReport' }],
    ['a report not sent yet', { refId: null }, { key: 'settings.images.unsent' }],
  ])('names its place on %s', (_, fields, place) => {
    expect(placeOf(entry(fields))).toEqual(place);
  });

  it.each([
    [{ purpose: 'banner', refId: 'b1' }, { messageKey: 'settings.images.deleteConfirmBanner' }],
    [
      { refId: 'f1', refTitle: 'Map froze' },
      { messageKey: 'settings.images.deleteConfirmReport', params: { title: 'Map froze' } },
    ],
    [
      { refId: 'f1', refTitle: null },
      { messageKey: 'settings.images.deleteConfirmReport', params: { title: '' } },
    ],
    [{ purpose: 'banner', refId: null }, { messageKey: 'settings.images.deleteConfirm' }],
    [{ refId: null }, { messageKey: 'settings.images.deleteConfirm' }],
  ])('asks before deleting %o', (fields, question) => {
    expect(deleteQuestion(entry(fields))).toEqual(question);
  });

  it('keeps the totals at 0 or more after a delete, and reads no count below 0', () => {
    const totals = readUploadTotals({ count: 1, bytes: 2000, unreviewed: 0 });
    expect(totalsWithout(totals, entry({}))).toEqual({ count: 0, bytes: 0, unreviewed: 0 });
    expect(totalsWithout({ count: 5, bytes: 9000, unreviewed: 2 }, entry({ reviewedAt: 'y' }))).toEqual({
      count: 4,
      bytes: 6000,
      unreviewed: 2,
    });
    expect(readUploadTotals({ count: -3, bytes: 'lots', unreviewed: Infinity })).toEqual({
      count: 0,
      bytes: 0,
      unreviewed: 0,
    });
  });
});
