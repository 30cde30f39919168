// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { findPhrase, normalizePhrase, phraseSimilarity, wordSimilarity } from './phraseMatching';

describe('normalizePhrase', () => {
  it.each([
    ['Clip that!', 'clip that'],
    ['  ¡Guarda   EL clip!  ', 'guarda el clip'],
    ['código\t10-4', 'código 10 4'],
    // A decomposed "é" composes first, so it stays one letter and is not cut out as a mark.
    ['cafe\u0301, ya', 'café ya'],
    ['...', ''],
    ['ÑANDÚ\nvuela', 'ñandú vuela'],
  ])('%j reads as %j', (text, normal) => {
    expect(normalizePhrase(text)).toBe(normal);
  });
});

describe('findPhrase', () => {
  it.each([
    ['okay clip that now', ['clip that'], 'clip that'],
    ['okay clip that now', ['Clip that!'], 'clip that'],
    ['clipthat', ['clip that'], null],
    ['eclipse that', ['clip that'], null],
    ['clip that', ['clip that'], 'clip that'],
    ['[unk] clip that [unk]', ['clip that'], 'clip that'],
    ['guarda el clip ya', ['guarda', 'guarda el clip'], 'guarda el clip'],
    ['guarda el clip ya', ['guarda el clip', 'guarda'], 'guarda el clip'],
    ['solo guarda', ['guarda', 'guarda el clip'], 'guarda'],
    ['nothing here', ['clip that'], null],
    ['anything', [''], null],
  ])('%j with %j finds %j', (text, phrases, found) => {
    expect(findPhrase(text, phrases)).toBe(found);
  });
});

describe('wordSimilarity', () => {
  it.each([
    ['', '', 1],
    ['clip', 'clip', 1],
    ['clip', 'clap', 0.75],
    ['that', 'cat', 0.5],
    ['abc', '', 0],
    ['ñu', 'nu', 0.5],
  ])('%j and %j: %d', (a, b, similarity) => {
    expect(wordSimilarity(a, b)).toBeCloseTo(similarity, 10);
  });
});

describe('phraseSimilarity', () => {
  it.each([
    ['clip that', 'clip that', 1],
    // A dropped short word costs half a word.
    ['guarda el clip', 'guarda clip', 1 - 0.5 / 3],
    ['ok clip', 'clip', 1 - 0.5 / 2],
    ['okay clip', 'clip', 1 - 1 / 2],
    // A close word costs its difference.
    ['clip that', 'clip cat', 1 - 0.5 / 2],
    // A word less than half alike costs the larger weight of the two, not its difference.
    ['clip that', 'clip now', 1 - 1 / 2],
    ['clip no', 'clip si', 1 - 0.5 / 2],
    ['uno dos tres', 'cuatro', 1 - 2 / 3],
    ['tres', 'cuatro cinco seis', 0],
    ['', '', 1],
    ['', 'clip', 0],
    ['clip', '', 0],
  ])('%j and %j: %d', (a, b, similarity) => {
    expect(phraseSimilarity(a, b)).toBeCloseTo(similarity, 10);
  });
});
