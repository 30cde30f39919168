// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { fineCatalogue, type FineArticle } from './fineCatalogue';
import { fineTotal, formatEuros, parseFineText } from './fineText';

const article = (articulo: string) => fineCatalogue.articles.find((entry) => entry.articulo === articulo)!;
const rangeArticle: FineArticle = {
  id: 100,
  articulo: 'Art. 2.1',
  descripcion: 'Robo con fuerza',
  multa: '1000-5000 €',
};

describe('parseFineText', () => {
  it.each([
    ['200 €', 200, []],
    ['  1.250 €  ', 1250, []],
    ['400 € + Retirada de la licencia.', 400, ['Retirada de la licencia']],
    [
      '1250 € + Retirada de la licencia. + Vehículo Incautado',
      1250,
      ['Retirada de la licencia', 'Vehículo Incautado'],
    ],
    ['300 € (reincidencia) + Vehículo Incautado.', 300, ['reincidencia', 'Vehículo Incautado']],
    ['Solicitar Juicio', 0, ['Solicitar Juicio']],
  ])('reads %j as %d € with its consequences', (text, euros, extras) => {
    expect(parseFineText(text)).toEqual({
      raw: text.trim(),
      euros,
      percent: null,
      extras,
      needsManual: false,
      reason: null,
    });
  });

  it.each([
    ['-20%', -20],
    ['- 20 %', -20],
    ['-12,5%', -12.5],
  ])('reads %j as a percentage of %d', (text, percent) => {
    expect(parseFineText(text)).toMatchObject({ euros: 0, percent, extras: [], needsManual: false });
  });

  it.each([
    ['1000-5000 €', 'range'],
    ['1000 € - 5000 €', 'range'],
    ['1000–5000 €', 'range'],
    ['1000 € – 5000 € (según los daños)', 'range'],
    ['2000-6000 € + Retirada de la licencia.', 'range'],
    ['500 € x Kg', 'perUnit'],
    ['100 € por cada unidad', 'perUnit'],
    ['500 € (primera vez), 1000 € (reincidencia)', 'tiered'],
    ['Pagar el importe de los daños', 'variable'],
  ])('leaves %j to be entered by hand (%s)', (text, reason) => {
    expect(parseFineText(text)).toMatchObject({ euros: 0, percent: null, needsManual: true, reason });
  });
});

describe('fineTotal', () => {
  it('scales the sum by the reductions: Art. 1.1 and Art. 8.5 come to 160 €', () => {
    expect(fineTotal([{ article: article('Art. 1.1') }, { article: article('Art. 8.5') }])).toEqual({
      subtotal: 200,
      percent: -20,
      total: 160,
      extras: [],
      unresolved: [],
    });
  });

  it('collects each consequence once', () => {
    const result = fineTotal([{ article: article('Art. 1.4') }, { article: article('Art. 1.9') }]);
    expect(result).toMatchObject({ subtotal: 1650, total: 1650, extras: ['Retirada de la licencia'] });
    expect(fineTotal([{ article: article('Art. 1.4') }])).toMatchObject({
      total: 400,
      extras: ['Retirada de la licencia'],
    });
  });

  it.each([
    [undefined, false],
    [Number.NaN, false],
    [-5, false],
    [Number.POSITIVE_INFINITY, false],
    [0, true],
    [2500, true],
  ])('a range article with the amount %s is resolved: %s', (manual, resolved) => {
    const result = fineTotal([{ article: article('Art. 1.1') }, { article: rangeArticle, manual }]);
    expect(result.unresolved).toEqual(resolved ? [] : [rangeArticle]);
    expect(result.subtotal).toBe(200 + (resolved ? manual! : 0));
  });

  it('never goes below nothing however large the reductions', () => {
    const reduction = article('Art. 8.5');
    const items = [{ article: article('Art. 1.1') }, ...Array(6).fill({ article: reduction })];
    expect(fineTotal(items)).toMatchObject({ percent: -120, total: 0 });
  });
});

describe('formatEuros', () => {
  it.each([
    [12500, '12.500 €'],
    [160, '160 €'],
    [1234567, '1.234.567 €'],
    [12.5, '12,5 €'],
  ])('writes %d as %j', (amount, written) => {
    expect(formatEuros(amount)).toBe(written);
  });
});

describe('the catalogue', () => {
  it('numbers its articles by their place in the whole code', () => {
    expect(fineCatalogue.articles.map(({ id, articulo }) => [articulo, id])).toEqual([
      ['Art. 1.1', 1],
      ['Art. 1.4', 4],
      ['Art. 1.9', 9],
      ['Art. 8.5', 331],
    ]);
    expect(fineCatalogue.chapters).toHaveLength(8);
  });
});
