// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { ARTICLE_LIMIT, chapterTitle, searchArticles } from './articleSearch';
import { fineCatalogue, type FineCatalogue } from './fineCatalogue';

// 60 articles in chapter 1 and 50 in chapter 3, beside untitled chapter 3.
const large: FineCatalogue = {
  chapters: [{ n: 1, title: 'Tráfico' }, { n: 2, title: 'Robos y hurtos' }, { n: 3 }],
  articles: [
    ...Array.from({ length: 60 }, (_, i) => ({
      id: i + 1,
      articulo: `Art. 1.${i + 1}`,
      descripcion: `Falta ${i + 1}`,
      multa: '100 €',
    })),
    ...Array.from({ length: 50 }, (_, i) => ({
      id: i + 61,
      articulo: `Art. 3.${i + 1}`,
      descripcion: `Delito ${i + 1}`,
      multa: '500 €',
    })),
  ],
  presets: [],
};

describe('searchArticles', () => {
  it('lists at most 80 articles, chapter by chapter, and counts the rest', () => {
    const found = searchArticles(large, null, '');
    expect(found).toMatchObject({ shown: ARTICLE_LIMIT, total: 110 });
    expect(found.groups.map((group) => [chapterTitle(group.chapter), group.articles.length])).toEqual([
      ['Tráfico', 60],
      ['Capítulo 3', 20],
    ]);
  });

  it.each([
    [null, 'DELITO 1', 11],
    [3, '', 50],
    [1, 'delito', 0],
    [null, 'art. 3.5', 2],
    [null, '1.1', 11],
  ])('in chapter %s finds %j in %d articles', (chapter, text, total) => {
    expect(searchArticles(large, chapter, text).total).toBe(total);
  });

  it('takes the text literally', () => {
    expect(searchArticles(fineCatalogue, null, 'Art. 1.?').total).toBe(0);
    expect(searchArticles(fineCatalogue, null, 'Art. 1.').total).toBe(3);
  });
});
