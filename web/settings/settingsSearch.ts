// The settings search: every word of the query must hit an entry's texts in Spanish or English (whatever the
// interface language) or its keywords; titles weigh most, then keywords, sections and pages, then
// descriptions, and the interface language's texts win a small bonus.
import { textTables, type Locale } from '../i18n/I18nProvider';
import type { TextKey } from '../i18n/keys';
import {
  isEntryVisible,
  isPageVisible,
  settingsEntries,
  settingsPage,
  settingsPages,
  type SettingsVisibility,
} from './settingsCatalog';

export interface SettingsPageResult {
  id: string;
  page: string;
  title: TextKey;
  score: number;
}

export interface SettingsEntryResult extends SettingsPageResult {
  setting: string;
  section?: TextKey;
  parent?: string;
}

export type SettingsSearchResult = SettingsPageResult | SettingsEntryResult;

export interface SearchFields {
  title: TextKey;
  section?: TextKey;
  page: TextKey;
  desc?: TextKey;
  keywords?: readonly string[];
}

const maxResults = 30;
const languageBonus = 5;
const searchLocales: readonly Locale[] = ['es', 'en'];
const titleWordBreaks = /[\s/·—\-(),.]+/;

/** Placeholders out, accents out, lower case, single blanks. */
export function normalizeSearchText(text: string): string {
  return text
    .replace(/\{[^}]*\}/g, '')
    .normalize('NFD')
    .replace(/\p{M}/gu, '')
    .toLowerCase()
    .replace(/\s+/g, ' ')
    .trim();
}

// Each key is normalised once per table: a keystroke then only compares texts.
const normalisedTexts: Record<Locale, Map<string, string>> = { es: new Map(), en: new Map() };
const titleWords: Record<Locale, Map<string, string[]>> = { es: new Map(), en: new Map() };

// A key missing from a table is an empty text there; the other table is never consulted in its place.
function normalisedText(locale: Locale, key: TextKey | undefined): string {
  if (key === undefined) return '';
  const cache = normalisedTexts[locale];
  let text = cache.get(key);
  if (text === undefined) {
    const table = textTables[locale] as Record<string, string>;
    text = normalizeSearchText(Object.hasOwn(table, key) ? table[key] : '');
    cache.set(key, text);
  }
  return text;
}

function wordsOfTitle(locale: Locale, key: TextKey): string[] {
  const cache = titleWords[locale];
  let words = cache.get(key);
  if (words === undefined) {
    words = normalisedText(locale, key).split(titleWordBreaks).filter(Boolean);
    cache.set(key, words);
  }
  return words;
}

const normalisedKeywords = new WeakMap<readonly string[], string[]>();

function keywordsOf(keywords: readonly string[]): string[] {
  let normalised = normalisedKeywords.get(keywords);
  if (normalised === undefined) {
    normalised = keywords.map(normalizeSearchText);
    normalisedKeywords.set(keywords, normalised);
  }
  return normalised;
}

function tokenScore(token: string, fields: SearchFields, language: Locale): number {
  let score = 0;
  for (const locale of searchLocales) {
    const bonus = locale === language ? languageBonus : 0;
    if (wordsOfTitle(locale, fields.title).some((word) => word.startsWith(token))) {
      score = Math.max(score, 100 + bonus);
    } else if (normalisedText(locale, fields.title).includes(token)) {
      score = Math.max(score, 60 + bonus);
    }
    if (
      normalisedText(locale, fields.section).includes(token) ||
      normalisedText(locale, fields.page).includes(token)
    ) {
      score = Math.max(score, 25 + bonus);
    }
    if (normalisedText(locale, fields.desc).includes(token)) score = Math.max(score, 10 + bonus);
  }
  if (fields.keywords && keywordsOf(fields.keywords).some((keyword) => keyword.includes(token))) {
    score = Math.max(score, 40);
  }
  return score;
}

/** The sum of the tokens' best hits, or 0 when any token hits nothing. */
export function scoreSettingEntry(tokens: readonly string[], fields: SearchFields, language: Locale): number {
  let total = 0;
  for (const token of tokens) {
    const score = tokenScore(token, fields, language);
    if (score === 0) return 0;
    total += score;
  }
  return total;
}

/**
 * Up to 30 pages and settings, best first. A page scores just below an entry of the same raw score, and of
 * equal scores the earlier one in the catalogue comes first.
 */
export function searchSettings(
  query: string,
  context: SettingsVisibility,
  uiLanguage: string,
): SettingsSearchResult[] {
  const tokens = normalizeSearchText(query).split(' ').filter(Boolean);
  if (tokens.length === 0) return [];
  const language: Locale = uiLanguage === 'en' ? 'en' : 'es';
  const results: SettingsSearchResult[] = [];

  settingsPages.forEach((page, index) => {
    if (page.id === 'home' || !isPageVisible(page.id, context)) return;
    const score = scoreSettingEntry(
      tokens,
      { title: page.label, page: page.label, desc: page.desc },
      language,
    );
    if (score > 0)
      results.push({
        id: `page:${page.id}`,
        page: page.id,
        title: page.label,
        score: score - 1 - index / 1000,
      });
  });

  settingsEntries.forEach((entry, index) => {
    if (!isEntryVisible(entry, context)) return;
    const pageLabel = settingsPage(entry.page)!.label;
    const score = scoreSettingEntry(tokens, { ...entry, page: pageLabel }, language);
    if (score <= 0) return;
    results.push({
      id: entry.id,
      page: entry.page,
      setting: entry.id,
      title: entry.title,
      section: entry.section,
      parent: entry.parent,
      score: score - index / 10000,
    });
  });

  return results.sort((a, b) => b.score - a.score).slice(0, maxResults);
}
