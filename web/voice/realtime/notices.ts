// The service's small notices: something changed elsewhere, so other screens reload, count or tell the member.
import { isKnownBadge } from '../../channels/profile/badges';
import { apiClient } from '../../foundation/api/apiClient';
import { pushToast, type ToastKind } from '../../foundation/feedback/toasts';
import { setActiveProfileId } from '../../foundation/identity';
import { textKeys } from '../../i18n/keys';
import { reloadBetaInboxCounts, setPageCount } from '../../settings/pageCounters';
import { list, num, text, texts, type Frame } from './fields';

/** Tells the page's other stores, which listen on the window. */
export const dispatch = (name: string, detail?: unknown) =>
  window.dispatchEvent(detail === undefined ? new Event(name) : new CustomEvent(name, { detail }));
const toast = (kind: ToastKind, key: string, params?: Record<string, string | number>) =>
  pushToast({ kind, key, ...(params ? { params } : {}) });

async function reloadPendingBanners() {
  try {
    const answer = await apiClient.listBanners('pending');
    const pending = num(answer?.pending);
    if (pending !== undefined) setPageCount('banners', pending);
  } catch (error) {
    console.warn('pending banner count failed', error);
  }
}

const notices: Record<string, (frame: Frame) => void> = {
  channels: (frame) => {
    dispatch('tolvo:channels-updated');
    if (list(frame.deleted)) dispatch('tolvo:channels-deleted', { ids: texts(frame.deleted) });
  },
  me: () => dispatch('tolvo:me-updated'),
  profile: (frame) => setActiveProfileId(text(frame.id) || null),
  'profile-renamed': () => dispatch('tolvo:profiles-changed'),
  'profile-style': (frame) => {
    dispatch('tolvo:profile-style');
    const banner = text(frame.banner);
    if (banner === 'approved') toast('success', 'profileStyle.toast.approved');
    else if (banner === 'rejected') toast('info', 'profileStyle.toast.rejected');
    else if (banner === 'removed') toast('info', 'profileStyle.toast.removed');
  },
  badge: (frame) => {
    const badge = text(frame.badge);
    // Only the hand-given badges have a notice text: the automatic ones come without a toast.
    if (frame.granted === true && isKnownBadge(badge) && Object.hasOwn(textKeys, `badges.${badge}.toast`)) {
      toast('success', `badges.${badge}.toast`);
    }
  },
  'banner-review': () => {
    void reloadPendingBanners();
    dispatch('tolvo:banner-review');
  },
  report: (frame) => {
    dispatch('tolvo:reports-changed');
    if (frame.new === true) toast('info', text(frame.kind) === 'user' ? 'reports.newUser' : 'reports.new');
  },
  'feedback-update': (frame) => {
    dispatch('tolvo:feedback-updated');
    const title = text(frame.title) ?? '';
    const status = text(frame.status);
    if (frame.replied === true) toast('info', 'feedback.toast.replied', { title });
    else if (status) toast(status === 'done' ? 'success' : 'info', `feedback.toast.${status}`, { title });
  },
  'feedback-board': () => dispatch('tolvo:feedback-board'),
  'beta-update': (frame) => {
    dispatch('tolvo:beta-updated');
    if ('status' in frame) dispatch('tolvo:me-updated');
    const status = text(frame.status);
    if (status === 'approved') toast('success', 'beta.toast.approved');
    else if (status === 'rejected') toast('info', 'beta.toast.rejected');
    else if (text(frame.discord) === 'joined') toast('success', 'beta.toast.discordJoined');
  },
  'beta-board': (frame) => {
    dispatch('tolvo:beta-board', { what: text(frame.what) === 'polls' ? 'polls' : 'posts' });
    reloadBetaInboxCounts();
    const title = text(frame.title) ?? '';
    const kind = text(frame.toast);
    if (kind === 'poll') toast('info', 'beta.toast.newPoll', { title });
    else if (kind === 'announcement') toast('info', 'beta.toast.newAnnouncement', { title });
  },
  'structure-proposals': (frame) => {
    const pending = num(frame.pending);
    if (pending !== undefined) setPageCount('structureProposals', pending);
    dispatch('tolvo:structure-proposals');
  },
  'structure-proposal-update': (frame) => {
    dispatch('tolvo:structure-proposals');
    const status = text(frame.status);
    const name = text(frame.name) ?? '';
    if (status) toast(status === 'rejected' ? 'info' : 'success', `proposals.toast.${status}`, { name });
  },
  'gps-proposals': (frame) => {
    const pending = num(frame.pending);
    if (pending !== undefined) setPageCount('gpsProposals', pending);
    dispatch('tolvo:gps-proposals');
  },
  'gps-proposal': (frame) => {
    dispatch('tolvo:gps-proposals');
    const status = text(frame.status);
    if (status === 'accepted') toast('success', 'gps.proposal.toastAccepted');
    else if (status === 'rejected') toast('info', 'gps.proposal.toastRejected');
  },
  'session-revoked': () => dispatch('tolvo:session-revoked'),
};

/** Acts on one notice; a type the store does not know is ignored. */
export function handleNotice(frame: Frame & { t: string }): void {
  if (Object.hasOwn(notices, frame.t)) notices[frame.t](frame);
}
