// The fields of a report being written or edited, and the rule of when it may go: nothing else running, no image
// uploading, a title, and a message of at least 10 characters.
import { createStore } from 'solid-js/store';
import type { ReportDraft } from './feedbackBodies';
import { MESSAGE_MIN, TITLE_MAX } from './feedbackVocabulary';

export const emptyDraft = (): ReportDraft => ({
  kind: 'bug',
  title: '',
  message: '',
  category: null,
  spot: null,
});

export function createReportDraft(initial: ReportDraft) {
  // The store changes the objects it holds in place: the spot it starts with must be its own copy, or moving the
  // spot would move the report's stored one too.
  const [draft, setDraft] = createStore<ReportDraft>({
    ...initial,
    spot: initial.spot && { ...initial.spot },
  });
  return {
    draft,
    setDraft,
    setTitle: (title: string) => setDraft('title', title.slice(0, TITLE_MAX)),
    ready: (busy: boolean, uploading: boolean) =>
      !busy && !uploading && draft.title.trim() !== '' && draft.message.trim().length >= MESSAGE_MIN,
  };
}
