// Dates as the community pages show them: a short local date and time, a long
// date, and a narrow "5 min ago" age. Both take the page's language ("es" or another).

const dateLocale = (language: string) => (language === 'es' ? 'es-ES' : 'en-GB');

/** Day, short month, hour and minute; a text that is no date comes back as it was. */
export function shortDateTime(isoText: string, language: string): string {
  const at = Date.parse(isoText);
  if (Number.isNaN(at)) return isoText;
  return new Date(at).toLocaleString(dateLocale(language), {
    day: '2-digit',
    month: 'short',
    hour: '2-digit',
    minute: '2-digit',
  });
}

/** Day, month name and year; a text that is no date comes back as it was. */
export function longDate(isoText: string, language: string): string {
  const at = Date.parse(isoText);
  if (Number.isNaN(at)) return isoText;
  return new Date(at).toLocaleDateString(dateLocale(language), {
    day: 'numeric',
    month: 'long',
    year: 'numeric',
  });
}

/** How long ago, in the largest unit that reads well; empty for a text that is no date. */
export function relativeAge(isoText: string, language: string, now = Date.now()): string {
  const at = Date.parse(isoText);
  if (Number.isNaN(at)) return '';
  const format = new Intl.RelativeTimeFormat(language === 'es' ? 'es' : 'en', {
    numeric: 'auto',
    style: 'narrow',
  });
  const minutes = Math.max(0, Math.round((now - at) / 60_000));
  if (minutes < 60) return format.format(-minutes, 'minute');
  const hours = Math.round(minutes / 60);
  if (hours < 48) return format.format(-hours, 'hour');
  const days = Math.round(minutes / 1440);
  if (days < 60) return format.format(-days, 'day');
  return format.format(-Math.round(days / 30), 'month');
}
