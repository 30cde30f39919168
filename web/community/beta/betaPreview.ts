// The one-line preview of a post's body in the board's list: the markdown marks taken out, link targets
// dropped for their text, and the lines joined.

const lineMarker = /^[ \t]{0,3}(?:[-*]|\d+\.|#{1,3}|>{1,3})[ \t]*/gm;
const textLink = /\[([^\]]*)\]\([^)]*\)/g;
const emphasis = /\*\*|__|~~|\*|`/g;
const lineBreaks = /[ \t]*(?:[\r\n][ \t]*)+/g;

export function previewText(body: string): string {
  return body
    .replace(lineMarker, '')
    .replace(textLink, '$1')
    .replace(emphasis, '')
    .replace(lineBreaks, ' · ')
    .trim();
}
