// Finding articles of the fines catalogue: by chapter and by text, listed chapter by chapter up to a limit, and
// the combinations whose articles the catalogue holds.
import type { FineArticle, FineCatalogue, FineChapter, FinePreset } from './fineCatalogue';

/** At most this many articles are listed at once. */
export const ARTICLE_LIMIT = 80;

export interface ArticleGroup {
  chapter: FineChapter;
  articles: FineArticle[];
}

export interface ArticleSearch {
  groups: ArticleGroup[];
  shown: number;
  total: number;
}

export const chapterTitle = (chapter: FineChapter) => chapter.title ?? `Capítulo ${chapter.n}`;

/** The chapter number of an article code "Art. c.n". */
export function chapterOf(article: FineArticle): number | null {
  const match = /^Art\.\s*(\d+)\./.exec(article.articulo);
  return match ? Number(match[1]) : null;
}

/**
 * The articles of `chapter` (every chapter with null) whose description or code holds `text`, letter case
 * aside, the text taken as it is; at most `ARTICLE_LIMIT` of them, chapter by chapter.
 */
export function searchArticles(
  catalogue: FineCatalogue,
  chapter: number | null,
  text: string,
): ArticleSearch {
  const wanted = text.trim().toLowerCase();
  const found = catalogue.articles.filter(
    (article) =>
      (chapter === null || chapterOf(article) === chapter) &&
      (article.descripcion.toLowerCase().includes(wanted) || article.articulo.toLowerCase().includes(wanted)),
  );
  let room = ARTICLE_LIMIT;
  const groups: ArticleGroup[] = [];
  for (const entry of catalogue.chapters) {
    if (room === 0) break;
    const articles = found.filter((article) => chapterOf(article) === entry.n).slice(0, room);
    room -= articles.length;
    if (articles.length > 0) groups.push({ chapter: entry, articles });
  }
  return { groups, shown: ARTICLE_LIMIT - room, total: found.length };
}

/** The combinations the catalogue can offer: those whose every article it holds. */
export function offeredPresets(catalogue: FineCatalogue): FinePreset[] {
  const ids = new Set(catalogue.articles.map((article) => article.id));
  return catalogue.presets.filter((preset) => preset.ids.length > 0 && preset.ids.every((id) => ids.has(id)));
}
