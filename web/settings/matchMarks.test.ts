// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { markMatches } from './matchMarks';

const marked = (title: string, query: string) =>
  markMatches(title, query)
    .filter((run) => run.marked)
    .map((run) => run.text);

describe('markMatches', () => {
  it.each([
    ['Micrófono', 'microfono', ['Micrófono']],
    ['Volumen del micro', 'VOL micro', ['Vol', 'micro']],
    ['Tecla de radio de radio', 'radio', ['radio', 'radio']],
    ['Modo de entrada', 'zzz', []],
    ['Modo de entrada', '   ', []],
    // A Hangul syllable falls apart into three letters, so positions no longer line up.
    ['한 radio', 'radio', []],
  ])('in "%s" marks %j for "%s"', (title, query, expected) => {
    expect(marked(title, query)).toEqual(expected);
  });

  it('keeps the whole title in its runs', () => {
    expect(
      markMatches('Modo de entrada', 'de')
        .map((run) => run.text)
        .join(''),
    ).toBe('Modo de entrada');
  });
});
