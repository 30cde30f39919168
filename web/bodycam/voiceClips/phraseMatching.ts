// How a recognised text is compared with the member's phrases: one normal form for both, whole-word
// containment for the trigger, and a forgiving similarity for judging training attempts.

/** Unicode NFC, lower case, anything but letters, digits and white space made a space, white space collapsed. */
export function normalizePhrase(text: string): string {
  return text
    .normalize('NFC')
    .toLowerCase()
    .replace(/[^\p{L}\p{Nd}\s]/gu, ' ')
    .replace(/\s+/gu, ' ')
    .trim();
}

/** The longest of `phrases` that occurs in `text` as whole words, or null when none does. */
export function findPhrase(text: string, phrases: readonly string[]): string | null {
  const padded = ` ${normalizePhrase(text)} `;
  let found: string | null = null;
  for (const phrase of phrases) {
    const wanted = normalizePhrase(phrase);
    if (wanted === '' || !padded.includes(` ${wanted} `)) continue;
    if (found === null || wanted.length > found.length) found = wanted;
  }
  return found;
}

function levenshtein(a: string[], b: string[]): number {
  let previous = Array.from({ length: b.length + 1 }, (_, index) => index);
  for (let i = 1; i <= a.length; i++) {
    const current = [i];
    for (let j = 1; j <= b.length; j++) {
      const substitution = previous[j - 1] + (a[i - 1] === b[j - 1] ? 0 : 1);
      current.push(Math.min(previous[j] + 1, current[j - 1] + 1, substitution));
    }
    previous = current;
  }
  return previous[b.length];
}

/** 1 less the edit distance over the longer length, by code points; two empty words count as equal. */
export function wordSimilarity(a: string, b: string): number {
  const left = Array.from(a);
  const right = Array.from(b);
  const longer = Math.max(left.length, right.length);
  return longer === 0 ? 1 : 1 - levenshtein(left, right) / longer;
}

const MATCHING_WORDS = 0.5;
// Short words ("el", "que") are often swallowed or misheard: they count half.
const weightOf = (word: string) => (Array.from(word).length <= 3 ? 0.5 : 1);

/**
 * How alike two texts are as word sequences, from 0 to 1: a word-level edit distance in which inserting or
 * dropping a word costs its weight and swapping a word for a similar one costs their difference.
 */
export function phraseSimilarity(a: string, b: string): number {
  const left = a.split(/\s+/u).filter(Boolean);
  const right = b.split(/\s+/u).filter(Boolean);
  if (left.length === 0 || right.length === 0) return left.length === right.length ? 1 : 0;
  const substitutionCost = (x: string, y: string) => {
    const similarity = wordSimilarity(x, y);
    return similarity >= MATCHING_WORDS ? 1 - similarity : Math.max(weightOf(x), weightOf(y));
  };
  let previous = [0];
  for (const word of right) previous.push(previous[previous.length - 1] + weightOf(word));
  for (const x of left) {
    const current = [previous[0] + weightOf(x)];
    right.forEach((y, j) => {
      current.push(
        Math.min(
          previous[j + 1] + weightOf(x),
          current[j] + weightOf(y),
          previous[j] + substitutionCost(x, y),
        ),
      );
    });
    previous = current;
  }
  const distance = previous[right.length];
  return Math.max(0, 1 - distance / Math.max(left.length, right.length));
}
