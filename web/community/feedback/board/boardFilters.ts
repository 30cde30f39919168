// Which reports the staff's board shows and in what order: the filters of its toolbar over both views and every
// count, and the order within a column or the archive (priority first, then newest).
import type { FeedbackReport } from '../feedbackReport';
import { feedbackTitle, priorityLook, statusLook, type FeedbackKind } from '../feedbackVocabulary';

export const activeStatuses = ['open', 'planned', 'in_progress', 'testing'] as const;
export const archiveStatuses = ['done', 'wont_do', 'duplicate'] as const;

export interface BoardFilters {
  kind: 'all' | FeedbackKind;
  /** A category id, or empty for every category. */
  category: string;
  /** A priority id, or empty for every priority. */
  priority: string;
  search: string;
}

export const noFilters: BoardFilters = { kind: 'all', category: '', priority: '', search: '' };

/** Text as the search compares it: accents taken off, lower case. */
export const foldForSearch = (text: string) => text.normalize('NFD').replace(/\p{M}/gu, '').toLowerCase();

// Each report object is folded once: a patch or a reload brings a new object, so a kept fold is never stale.
const haystacks = new WeakMap<FeedbackReport, string>();
function haystackOf(report: FeedbackReport): string {
  let folded = haystacks.get(report);
  if (folded === undefined) {
    folded = foldForSearch([feedbackTitle(report), report.message, report.authorName].join(' '));
    haystacks.set(report, folded);
  }
  return folded;
}

/** The test a report must pass to be shown under `filters`. */
export function reportFilter(filters: BoardFilters): (report: FeedbackReport) => boolean {
  const needle = foldForSearch(filters.search.trim());
  return (report) =>
    (filters.kind === 'all' || report.kind === filters.kind) &&
    (filters.category === '' || (report.category ?? '') === filters.category) &&
    (filters.priority === '' || priorityLook(report.priority).id === filters.priority) &&
    (needle === '' || haystackOf(report).includes(needle));
}

// Each report's time is read once too: a sort compares every report many times.
const createdTimes = new WeakMap<FeedbackReport, number>();
function createdTimeOf(report: FeedbackReport): number {
  let time = createdTimes.get(report);
  if (time === undefined) {
    time = Date.parse(report.createdAt) || 0;
    createdTimes.set(report, time);
  }
  return time;
}

/** Priority rank first (none counts as normal), then the newest first. */
export function boardOrder(a: FeedbackReport, b: FeedbackReport): number {
  const byRank = priorityLook(a.priority).rank - priorityLook(b.priority).rank;
  if (byRank !== 0) return byRank;
  return createdTimeOf(b) - createdTimeOf(a);
}

/** The shown reports of each status in board order; a status the page does not know counts as "open". */
export function groupByStatus(
  reports: readonly FeedbackReport[],
  filters: BoardFilters,
): Map<string, FeedbackReport[]> {
  const passes = reportFilter(filters);
  const groups = new Map<string, FeedbackReport[]>(
    [...activeStatuses, ...archiveStatuses].map((status) => [status, []]),
  );
  for (const report of reports) {
    if (passes(report)) groups.get(statusLook(report.status).id)?.push(report);
  }
  for (const list of groups.values()) list.sort(boardOrder);
  return groups;
}

/** How many shown reports the statuses hold together. */
export const countOf = (groups: Map<string, FeedbackReport[]>, statuses: readonly string[]) =>
  statuses.reduce((sum, status) => sum + (groups.get(status)?.length ?? 0), 0);
