// Dates as the community pages show them: a short local date and time, with or without the year, a long
// date and a narrow "5 min ago" age. All take the page's language ("es" or another).

const dateLocale = (language: string) => (language === 'es' ? 'es-ES' : 'en-GB');

function formatDate(isoText: string, language: string, year: boolean): string {
  const at = Date.parse(isoText);
  if (Number.isNaN(at)) return isoText;
  return new Date(at).toLocaleString(dateLocale(language), {
    day: '2-digit',
    month: 'short',
    ...(year ? { year: 'numeric' } : {}),
    hour: '2-digit',
    minute: '2-digit',
  });
}

/** Day, short month, hour and minute; a text that is no date comes back as it was. */
export const shortDateTime = (isoText: string, language: string) => formatDate(isoText, language, false);

/** Day, short month, year, hour and minute; a text that is no date comes back as it was. */
export const dateTimeWithYear = (isoText: string, language: string) => formatDate(isoText, language, true);

/** Day, short month and year, as "5 Mar 2026"; a text that is no date comes back as it was. */
export function longDate(isoText: string, language: string): string {
  const at = Date.parse(isoText);
  if (Number.isNaN(at)) return isoText;
  return new Date(at).toLocaleDateString(dateLocale(language), {
    day: 'numeric',
    month: 'short',
    year: 'numeric',
  });
}

// A formatter is slow to make and a long list asks for many ages at once: one is kept per language.
const relativeFormats = new Map<string, Intl.RelativeTimeFormat>();
function relativeFormat(language: string): Intl.RelativeTimeFormat {
  let format = relativeFormats.get(language);
  if (!format) {
    format = new Intl.RelativeTimeFormat(language, { numeric: 'auto', style: 'narrow' });
    relativeFormats.set(language, format);
  }
  return format;
}

/** How long ago, in the largest unit that reads well; empty for a text that is no date. */
export function relativeAge(isoText: string, language: string, now = Date.now()): string {
  const at = Date.parse(isoText);
  if (Number.isNaN(at)) return '';
  const format = relativeFormat(language === 'es' ? 'es' : 'en');
  const minutes = Math.max(0, Math.round((now - at) / 60_000));
  if (minutes < 60) return format.format(-minutes, 'minute');
  const hours = Math.round(minutes / 60);
  if (hours < 48) return format.format(-hours, 'hour');
  const days = Math.round(minutes / 1440);
  if (days < 60) return format.format(-days, 'day');
  return format.format(-Math.round(days / 30), 'month');
}
