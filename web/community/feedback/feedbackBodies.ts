// What the page sends for a new report and for an edit: only the fields that say something.
import type { ServiceRecord } from '../../foundation/api/request';
import type { FeedbackKind } from './feedbackVocabulary';
import type { FeedbackReport, MapSpot } from './feedbackReport';

export interface ReportDraft {
  kind: FeedbackKind;
  title: string;
  message: string;
  category: string | null;
  spot: MapSpot | null;
}

/** The spot that goes with the category: only a GPS report has one. */
const spotFor = (draft: ReportDraft) => (draft.category === 'gps' ? draft.spot : null);

export function sendBody(
  draft: ReportDraft,
  attachments: string[],
  sender: { appVersion: string; platform: string },
): ServiceRecord {
  const spot = spotFor(draft);
  return {
    kind: draft.kind,
    title: draft.title.trim(),
    ...(draft.category ? { area: draft.category } : {}),
    message: draft.message.trim(),
    ...(attachments.length > 0 ? { attachments } : {}),
    ...(spot ? { location: spot } : {}),
    appVersion: sender.appVersion,
    platform: sender.platform,
  };
}

const sameSpot = (a: MapSpot | null, b: MapSpot | null) => a?.x === b?.x && a?.y === b?.y;

/** The edit's body; `attachments` only when the screenshots changed, `location` only when the spot did. */
export function editBody(
  report: FeedbackReport,
  draft: ReportDraft,
  attachments: string[] | null,
): ServiceRecord {
  const spot = spotFor(draft);
  return {
    kind: draft.kind,
    title: draft.title.trim(),
    area: draft.category,
    message: draft.message.trim(),
    ...(attachments ? { attachments } : {}),
    ...(sameSpot(spot, report.location) ? {} : { location: spot }),
  };
}
