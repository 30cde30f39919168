// The service's own words for a refusal. The REST client ends its failure text with the reply's body, so a
// JSON object at the end of the message carries the service's `error` text.

export function serviceErrorText(error: unknown): string | undefined {
  if (!(error instanceof Error)) return undefined;
  const start = error.message.indexOf('{');
  if (start < 0 || !error.message.trimEnd().endsWith('}')) return undefined;
  try {
    const body: unknown = JSON.parse(error.message.slice(start));
    if (typeof body !== 'object' || body === null) return undefined;
    const text = (body as { error?: unknown }).error;
    return typeof text === 'string' ? text : undefined;
  } catch {
    return undefined;
  }
}
