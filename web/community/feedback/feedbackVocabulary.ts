// The words of a feedback report: its kinds, statuses, categories and priorities with their colours and icons,
// and the title and platform line every feedback screen shows.
import type { TextKey } from '../../i18n/keys';

export type FeedbackKind = 'bug' | 'suggestion';

export interface StatusLook {
  id: string;
  label: TextKey;
  icon: string;
  /** The chip: tinted background and text. */
  chip: string;
  /** A filled progress step or connector. */
  fill: string;
  /** The ring of the current progress step. */
  ring: string;
}

const look = (id: string, icon: string, chip: string, fill: string, ring: string): StatusLook => ({
  id,
  label: `feedback.status.${id}` as TextKey,
  icon,
  chip,
  fill,
  ring,
});

const greyChip = 'bg-neutral-500/15 text-fg-muted';

/** The statuses in workflow order: four active ones, then the three of the archive. */
export const feedbackStatuses: readonly StatusLook[] = [
  look('open', 'M12 5v14M5 12h14', 'bg-amber-500/15 text-warn', 'bg-amber-500', 'ring-amber-500/40'),
  look(
    'planned',
    'M4 6h16v14H4zM4 10h16M9 3v4M15 3v4',
    'bg-sky-500/15 text-link',
    'bg-sky-500',
    'ring-sky-500/40',
  ),
  look(
    'in_progress',
    'M12 3a9 9 0 1 0 9 9M12 7v5l3 2',
    'bg-violet-500/15 text-accent',
    'bg-violet-500',
    'ring-violet-500/40',
  ),
  look(
    'testing',
    'M9 3h6M10 3v6l-5 10h14L14 9V3',
    'bg-cyan-500/15 text-link',
    'bg-cyan-500',
    'ring-cyan-500/40',
  ),
  look('done', 'M5 12.5l4.5 4.5L19 7.5', 'bg-green-500/15 text-ok', 'bg-green-500', 'ring-green-500/40'),
  look('wont_do', 'M6 6l12 12M18 6L6 18', greyChip, 'bg-neutral-500', 'ring-neutral-500/40'),
  look('duplicate', 'M8 8h11v11H8zM5 16V5h11', greyChip, 'bg-neutral-500', 'ring-neutral-500/40'),
];

/** The look of a status; one the page does not know is drawn as "open". */
export const statusLook = (status: string): StatusLook =>
  feedbackStatuses.find((entry) => entry.id === status) ?? feedbackStatuses[0];

/** The steps of the progress bar, the active workflow up to "done". */
export const progressSteps = ['open', 'planned', 'in_progress', 'testing', 'done'] as const;

export interface CategoryLook {
  id: string;
  label: TextKey;
  icon: string;
}

const category = (id: string, icon: string): CategoryLook => ({
  id,
  label: `settings.owner.reports.category.${id}` as TextKey,
  icon,
});

/** The parts of the app a report may concern, in the order they are offered. */
export const feedbackCategories: readonly CategoryLook[] = [
  category('voice', 'M12 3a3 3 0 0 1 3 3v6a3 3 0 0 1-6 0V6a3 3 0 0 1 3-3zM5 11a7 7 0 0 0 14 0M12 18v3'),
  category('chat', 'M4 5h16v11H8l-4 4z'),
  category('map', 'M3 6l6-2 6 2 6-2v14l-6 2-6-2-6 2z'),
  category('gps', 'M12 21s-6-5.5-6-11a6 6 0 0 1 12 0c0 5.5-6 11-6 11zM12 8v4'),
  category('mdt', 'M4 5h16v12H4zM8 21h8M9 9h6M9 13h4'),
  category('bodycam', 'M3 7h12v10H3zM15 10l6-3v10l-6-3'),
  category('overlays', 'M3 5h18v12H3zM13 8h5v4h-5z'),
  category('ui', 'M4 4h16v16H4zM4 9h16M9 9v11'),
  category('performance', 'M13 3 5 14h6l-1 7 8-11h-6z'),
  category('other', 'M6 12h.01M12 12h.01M18 12h.01'),
];

export const categoryLook = (id: string): CategoryLook | undefined =>
  feedbackCategories.find((entry) => entry.id === id);

/** What a reporter may choose: never "performance", and "gps" only inside the desktop host. */
export const reporterCategories = (desktopHost: boolean): readonly CategoryLook[] =>
  feedbackCategories.filter((entry) => entry.id !== 'performance' && (desktopHost || entry.id !== 'gps'));

export interface PriorityLook {
  id: string;
  label: TextKey;
  /** Lower ranks sort first. */
  rank: number;
  chip: string;
}

export const feedbackPriorities: readonly PriorityLook[] = [
  { id: 'critical', rank: 0, chip: 'bg-red-500/15 text-danger' },
  { id: 'high', rank: 1, chip: 'bg-orange-500/15 text-notice' },
  { id: 'normal', rank: 2, chip: 'bg-sky-500/15 text-link' },
  { id: 'low', rank: 3, chip: greyChip },
].map((entry) => ({ ...entry, label: `feedback.priority.${entry.id}` as TextKey }));

/** The look of a priority; none counts as "normal". */
export const priorityLook = (priority: string | null | undefined): PriorityLook =>
  feedbackPriorities.find((entry) => entry.id === priority) ?? feedbackPriorities[2];

export const TITLE_MAX = 80;
export const MESSAGE_MAX = 2000;
export const MESSAGE_MIN = 10;

/** The report's own title, else the first line of its message cut to 80 characters. */
export function feedbackTitle(report: { title?: string | null; message: string }): string {
  const own = report.title?.trim() ?? '';
  if (own !== '') return own;
  return (report.message.split('\n')[0] ?? '').slice(0, TITLE_MAX);
}

/** The sender's platform and app version, the present ones joined. */
export const platformLine = (report: { platform?: string; appVersion?: string }): string =>
  [report.platform, report.appVersion].filter((part) => part).join(' · ');
