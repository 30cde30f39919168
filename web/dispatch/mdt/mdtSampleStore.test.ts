// @vitest-environment node
import { beforeEach, describe, expect, it } from 'vitest';
import { createMdtSampleStore, type MdtSampleStore } from './mdtSampleStore';

let store: MdtSampleStore;
beforeEach(() => {
  store = createMdtSampleStore();
});

describe('mdtSampleStore', () => {
  it.each([
    ['', 6],
    ['LUCÍA', 1],
    ['48213975k', 1],
    ['1000005', 1],
    ['900000000000000006', 1],
    ['.*', 0],
    ['nadie', 0],
  ])('finds %j in %d citizens, the text taken literally', (text, count) => {
    expect(store.searchCitizens(text)).toHaveLength(count);
  });

  it.each([
    ['abc-12 3', 'ABC123'],
    ['ls 204', 'LS204'],
    ['  4821-klm ', '4821KLM'],
  ])('finds the status of %j under %s', (typed, plate) => {
    expect(store.plateStatus(typed)?.plate).toBe(plate);
  });

  it('has no status for a plate of no letters or digits, nor for an unknown one', () => {
    expect(store.plateStatus(' - ')).toBeUndefined();
    expect(store.plateStatus('ZZZ999')).toBeUndefined();
  });

  it('lists records and fines newest first, and sums what is unpaid', () => {
    expect(store.recordsOf('c2').map((entry) => entry.id)).toEqual(['r2', 'r1']);
    expect(store.finesOf('c2').map((fine) => fine.id)).toEqual(['f1', 'f2']);
    expect(store.unpaidFines('c2').map((fine) => fine.id)).toEqual(['f1']);
    expect(store.unpaidTotal('c6')).toBe(600);
  });

  it('keeps an added fine first under an "m_" id', () => {
    const kept = store.addFine({
      citizenId: 'c6',
      articulos: ['Art. 1.1'],
      reason: 'Uso excesivo de claxon',
      officer: 'Agente',
      date: new Date().toISOString(),
      amount: 200,
      paid: false,
    });
    expect(kept.id).toMatch(/^m_[0-9a-z]+$/);
    expect(store.finesOf('c6')[0]).toEqual(kept);
    expect(store.unpaidTotal('c6')).toBe(800);
    const again = store.addFine({ ...kept });
    expect(again.id).not.toBe(kept.id);
    expect(store.finesOf('c6').slice(0, 2)).toEqual([again, kept]);
  });
});
