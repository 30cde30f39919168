// Which characters of a result's title match the words of the query, as runs of plain and marked text.
const normalise = (text: string) => text.normalize('NFD').replace(/\p{M}/gu, '').toLowerCase();

export interface TitleRun {
  text: string;
  marked: boolean;
}

export function markMatches(title: string, query: string): TitleRun[] {
  const words = normalise(query).split(/\s+/).filter(Boolean);
  const normalised = normalise(title);
  // Positions only carry over while normalising kept every character in its place.
  if (normalised.length !== title.length || words.length === 0) return [{ text: title, marked: false }];
  const marked = new Array<boolean>(title.length).fill(false);
  for (const word of words) {
    for (let at = normalised.indexOf(word); at >= 0; at = normalised.indexOf(word, at + 1)) {
      marked.fill(true, at, at + word.length);
    }
  }
  const runs: TitleRun[] = [];
  for (let index = 0; index < title.length; index++) {
    const last = runs[runs.length - 1];
    if (last && last.marked === marked[index]) last.text += title[index];
    else runs.push({ text: title[index], marked: marked[index] });
  }
  return runs;
}
