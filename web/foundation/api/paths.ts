// Every value that becomes part of a request address goes through here, so an
// id such as "a/b" or ".." can never turn a call into one on another resource.

export type PathValue = string | number;
export type QueryValue = string | number | undefined;

/**
 * One path segment. Empty, "." and ".." segments are refused rather than
 * encoded: URL parsers read "%2E%2E" as ".." too, so no encoding keeps them
 * from climbing, and an empty one silently names the parent resource.
 */
export function pathSegment(value: PathValue): string {
  const text = String(value);
  if (text === '' || text === '.' || text === '..') {
    throw new TypeError(`"${text}" cannot be used as a path segment`);
  }
  return encodeURIComponent(text);
}

/** A template tag that encodes each inserted value as one path segment. */
export function apiPath(parts: TemplateStringsArray, ...values: PathValue[]): string {
  return parts.reduce((path, part, index) => path + pathSegment(values[index - 1]) + part);
}

/**
 * The query text of the given values in order, leaving out the undefined
 * ones. Names and values are percent-encoded as URI components: a space is
 * "%20", never the "+" of form encoding, which not every reader takes for one.
 */
export function queryString(values: Record<string, QueryValue>): string {
  return Object.entries(values)
    .filter(([, value]) => value !== undefined)
    .map(([name, value]) => `${encodeURIComponent(name)}=${encodeURIComponent(String(value))}`)
    .join('&');
}

/** The path followed by its query, or the bare path when no value is left. */
export function withQuery(path: string, values: Record<string, QueryValue>): string {
  const query = queryString(values);
  return query ? `${path}?${query}` : path;
}
