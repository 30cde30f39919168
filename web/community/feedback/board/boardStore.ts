// The staff board's list of every report, with one change at a time per report: a patch shows at once, the
// report is busy until the service answers, and a refusal puts back the copy kept before it.
import { createSignal } from 'solid-js';
import { apiClient } from '../../../foundation/api/apiClient';
import { pushToast } from '../../../foundation/feedback';
import { createBusyMarks } from '../../busyMarks';
import { readFeedbackReport, type FeedbackReport } from '../feedbackReport';

/** What the staff may change on a report, as the service takes it. */
export interface ReportPatch {
  status?: string;
  title?: string | null;
  ownerNote?: string | null;
  reply?: string | null;
  category?: string | null;
  priority?: string;
  duplicateOf?: string | null;
}

export function createBoardStore() {
  const [reports, setReports] = createSignal<FeedbackReport[]>([]);
  const busy = createBusyMarks();
  const [loading, setLoading] = createSignal(false);
  let loads = 0;

  const isBusy = busy.has;
  const markBusy = busy.mark;
  const find = (id: string) => reports().find((report) => report.id === id);
  // Only a report still listed is replaced: an answer for one that has left the list is dropped.
  const replace = (report: FeedbackReport) =>
    setReports((list) => list.map((other) => (other.id === report.id ? report : other)));

  /** Loads the list; a quiet load shows no loading state and only logs its failure. */
  async function load(quiet = false) {
    const mine = ++loads;
    if (!quiet) setLoading(true);
    try {
      const answer = await apiClient.listFeedback();
      if (mine !== loads) return;
      // A busy report keeps what the page shows until its own answer comes.
      const shown = new Map(reports().map((report) => [report.id, report]));
      setReports(
        answer.reports
          .map(readFeedbackReport)
          .map((report) => (isBusy(report.id) ? (shown.get(report.id) ?? report) : report)),
      );
    } catch (error) {
      console.error('Failed to load the feedback board', error);
      if (!quiet && mine === loads) pushToast({ kind: 'error', key: 'common.error' });
    } finally {
      if (mine === loads) setLoading(false);
    }
  }

  /** Applies `patch` at once and sends it; dropped while the report is busy. */
  async function patch(id: string, changes: ReportPatch) {
    const kept = find(id);
    if (!kept || isBusy(id)) return;
    replace({ ...kept, ...changes });
    markBusy(id, true);
    try {
      const answer = await apiClient.updateFeedback(id, { ...changes });
      replace(readFeedbackReport(answer.report));
    } catch (error) {
      console.error('Failed to change the report', error);
      replace(kept);
      pushToast({ kind: 'error', key: 'common.error' });
    } finally {
      markBusy(id, false);
    }
  }

  /** Deletes the report; answers whether it went. */
  async function remove(id: string): Promise<boolean> {
    if (isBusy(id)) return false;
    markBusy(id, true);
    try {
      await apiClient.deleteFeedback(id);
      setReports((list) => list.filter((report) => report.id !== id));
      return true;
    } catch (error) {
      console.error('Failed to delete the report', error);
      pushToast({ kind: 'error', key: 'common.error' });
      return false;
    } finally {
      markBusy(id, false);
    }
  }

  return { reports, loading, isBusy, find, load, patch, remove };
}

export type BoardStore = ReturnType<typeof createBoardStore>;
