// What both pop-out views do with the main window's snapshots: keep the last one, hand its viewer
// credentials to the pop-out's own connection, take its language, and ask for a snapshot until one that lets
// the view run has come. A connection that fails asks again, so the main window can send a renewed token.
// The language comes with the snapshots as well as from storage: the main window's is the member's choice,
// and a pop-out has been seen to start without it in its storage.
import { createEffect, createSignal, onCleanup, type Accessor } from 'solid-js';
import type { BodycamContextValue } from '../../bodycam/BodycamProvider';
import { isLocale, useI18n } from '../../i18n/I18nProvider';
import { getShell } from '../../shell/shell';
import { isRecord } from '../../foundation/api/request';
import { readFeed } from './popoutFeeds';
import { popoutViewerConnection } from './popoutViewerConnection';
import { announcePopoutReady, popoutWiring, type PopoutKind } from '../../foundation/popout/popoutWindows';

export interface PopoutView<T> {
  feed: Accessor<T>;
  bodycam: BodycamContextValue;
}

export function createPopoutView<T extends object>(
  kind: PopoutKind,
  empty: T,
  viewing: (feed: T) => { canView: boolean; token: string | null; url: string | null },
): PopoutView<T> {
  const i18n = useI18n();
  const [feed, setFeed] = createSignal(empty);
  const [ready, setReady] = createSignal(false);
  const canView = () => viewing(feed()).canView;
  const viewer = popoutViewerConnection(canView, () => setReady(false));

  const stopListening = getShell()
    ?.listen(popoutWiring[kind].event, (event) => {
      const locale = isRecord(event.payload) ? event.payload.locale : undefined;
      if (isLocale(locale) && locale !== i18n.locale()) i18n.setLocale(locale);
      const next = readFeed(empty, event.payload);
      const { canView: allowed, token, url } = viewing(next);
      // The credentials first: the snapshot's tiles ask for their bodycams as soon as they show.
      if (token && url) viewer.setCredentials(token, url);
      setFeed(() => next);
      if ((token && url) || !allowed) setReady(true);
    })
    .catch(() => undefined);

  createEffect(() => {
    if (ready()) return;
    onCleanup(announcePopoutReady(kind, ready));
  });
  onCleanup(() => {
    void stopListening?.then((stop) => stop?.());
    viewer.teardown();
  });

  const no = () => false;
  const nothing = async () => undefined;
  const bodycam: BodycamContextValue = {
    canView,
    acquireView: viewer.acquireView,
    releaseView: viewer.releaseView,
    videoTrackFor: viewer.videoTrackFor,
    canShare: no,
    sharing: no,
    starting: no,
    startSharing: nothing,
    stopSharing: nothing,
    toggleSharing: nothing,
    startWithSource: nothing,
    saveClip: nothing,
    toggleManualRecording: nothing,
    markMoment: nothing,
    canRecord: no,
    recording: no,
    recordingOnly: no,
    sourceHidden: no,
    toggleRecordingOnly: nothing,
    canStopBodycamOf: no,
    stopBodycamOf: nothing,
  };
  return { feed, bodycam };
}
