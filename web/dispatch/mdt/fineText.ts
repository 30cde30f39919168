// Reading the code's fine texts into amounts, and adding up the articles of one fine. A fine text is written for
// people ("400 € + Retirada de la licencia.", "1000-5000 €", "-20%"), so what cannot be read as a plain amount
// is left for the officer to enter by hand.
import type { FineArticle } from './fineCatalogue';

/** Why an article's amount is entered by hand. */
export type ManualReason = 'range' | 'perUnit' | 'tiered' | 'variable';

export interface ParsedFine {
  raw: string;
  euros: number;
  /** A reduction or increase of the whole fine, as a signed percentage; null for none. */
  percent: number | null;
  /** Consequences besides the amount, such as "Retirada de la licencia". */
  extras: string[];
  needsManual: boolean;
  reason: ManualReason | null;
}

export interface FineItem {
  article: FineArticle;
  /** The amount the officer entered, for articles whose text gives none. */
  manual?: number;
}

export interface FineTotal {
  subtotal: number;
  percent: number;
  total: number;
  extras: string[];
  /** The articles that still want an amount. */
  unresolved: FineArticle[];
}

// An amount as the code writes it: whole euros, thousands grouped with dots or not, an optional decimal comma.
const AMOUNT = String.raw`(\d{1,3}(?:\.\d{3})+|\d+)(?:,(\d+))?`;
const PERCENT = /^-\s*(\d+(?:[.,]\d+)?)\s*%$/;
const RANGE = new RegExp(`${AMOUNT}\\s*(?:€\\s*)?[-–]\\s*${AMOUNT}\\s*€`);
const PER_UNIT = /(x\s*kg|por cada)/i;
const TIERED = new RegExp(`${AMOUNT}\\s*€?\\s*\\([^)]*\\)\\s*,`);
const VARIABLE = /pagar el importe/i;
const EUROS = new RegExp(`${AMOUNT}\\s*€`);
const SURROUNDING = /^[\s,()[\]]+|[\s,()[\]]+$/g;

const amountOf = (whole: string, decimals: string | undefined) =>
  Number(`${whole.replace(/\./g, '')}.${decimals ?? '0'}`);

function manual(raw: string, reason: ManualReason): ParsedFine {
  return { raw, euros: 0, percent: null, extras: [], needsManual: true, reason };
}

export function parseFineText(text: string): ParsedFine {
  const raw = text.trim();
  const percent = PERCENT.exec(raw);
  if (percent) {
    const value = Number(percent[1].replace(',', '.'));
    return { raw, euros: 0, percent: -value, extras: [], needsManual: false, reason: null };
  }
  if (RANGE.test(raw)) return manual(raw, 'range');
  if (PER_UNIT.test(raw)) return manual(raw, 'perUnit');
  if (TIERED.test(raw)) return manual(raw, 'tiered');
  if (VARIABLE.test(raw)) return manual(raw, 'variable');
  let euros = 0;
  const extras: string[] = [];
  for (const piece of raw.split('+')) {
    const part = piece.trim().replace(/\.$/, '');
    const amount = EUROS.exec(part);
    if (amount) euros += amountOf(amount[1], amount[2]);
    const rest = (amount ? part.replace(amount[0], '') : part).replace(SURROUNDING, '');
    if (rest) extras.push(rest);
  }
  return { raw, euros, percent: null, extras, needsManual: false, reason: null };
}

const isAmount = (value: number | undefined): value is number =>
  typeof value === 'number' && Number.isFinite(value) && value >= 0;

/**
 * The fine for a set of articles: fixed and entered amounts add up, percentages add up and scale the sum, and
 * each consequence counts once. An article that needs an amount and has no usable one leaves the fine unresolved.
 */
export function fineTotal(items: readonly FineItem[]): FineTotal {
  let subtotal = 0;
  let percent = 0;
  const extras = new Set<string>();
  const unresolved: FineArticle[] = [];
  for (const { article, manual } of items) {
    const parsed = parseFineText(article.multa);
    percent += parsed.percent ?? 0;
    for (const extra of parsed.extras) extras.add(extra);
    if (isAmount(manual)) subtotal += manual;
    else if (parsed.needsManual) unresolved.push(article);
    else subtotal += parsed.euros;
  }
  const total = Math.round(subtotal * Math.max(0, 1 + percent / 100));
  return { subtotal, percent, total, extras: [...extras], unresolved };
}

/** An amount in Spanish number format with the euro sign: 12500 → "12.500 €". */
export const formatEuros = (amount: number) => `${amount.toLocaleString('es-ES')} €`;
