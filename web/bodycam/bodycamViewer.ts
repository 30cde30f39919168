// One viewer connection to the bodycam room for every tile of the page: it connects when the first tile wants
// a member's bodycam, receives only the bodycams some tile wants, and leaves when no tile wants any (at once,
// or after a pause in which a tile opened again keeps the connection).
import { createStore, reconcile } from 'solid-js/store';
import { createRoomFor, type RemoteVideo, type RoomAdapter } from '../voice/rooms/RoomAdapter';
import { withoutToken, type BodycamToken } from './bodycamService';

export interface BodycamViewer {
  acquireView(identity: string): void;
  releaseView(identity: string): void;
  videoTrackFor(identity: string): RemoteVideo | undefined;
  /** Connects now when some tile is waiting, as when the credentials arrive after the first tile. */
  connectIfWanted(): void;
  dispose(): void;
}

export interface BodycamViewerOptions {
  canView: () => boolean;
  /** The room's credentials for the next connection; null while there are none yet. */
  viewToken: () => Promise<BodycamToken | null>;
  /** How long the room stays after the last release; 0 leaves at once. */
  leaveAfterMs?: number;
  /** The console's words for a failed connection. */
  failureText?: string;
  onConnectFailed?: () => void;
}

export function createBodycamViewer(options: BodycamViewerOptions): BodycamViewer {
  const viewRefs = new Map<string, number>();
  const [viewTracks, setViewTracks] = createStore<Record<string, RemoteVideo | undefined>>({});
  let viewerRoom: RoomAdapter | null = null;
  let viewerConnecting = false;
  // Asked to connect while a connection attempt ran, perhaps on credentials that attempt did not have.
  let connectAgain = false;
  let disposed = false;
  let leaveTimer: ReturnType<typeof setTimeout> | undefined;
  const wanted = (identity: string) => viewRefs.has(identity);
  const cancelLeave = () => {
    clearTimeout(leaveTimer);
    leaveTimer = undefined;
  };

  function leave(room: RoomAdapter) {
    cancelLeave();
    if (viewerRoom === room) viewerRoom = null;
    setViewTracks(reconcile({}));
    void room.disconnect().catch(() => {});
  }

  async function connectViewer() {
    if (viewerRoom || viewerConnecting) return;
    viewerConnecting = true;
    let room: RoomAdapter | null = null;
    let token: string | undefined;
    try {
      const grant = await options.viewToken();
      if (!grant || disposed) return;
      token = grant.token;
      const joining = await createRoomFor(grant.url);
      room = joining;
      joining.onEvent((event) => {
        switch (event.kind) {
          case 'screenShareSubscribed':
            if (wanted(event.video.identity)) setViewTracks(event.video.identity, event.video);
            else joining.setScreenShareSubscribed(event.video.identity, false);
            break;
          case 'screenShareUnsubscribed':
            setViewTracks(event.identity, undefined);
            break;
          case 'screenSharePublished':
          case 'participantConnected':
            if (wanted(event.identity)) joining.setScreenShareSubscribed(event.identity, true);
            break;
          case 'disconnected':
            if (viewerRoom === joining) {
              viewerRoom = null;
              setViewTracks(reconcile({}));
            }
            break;
        }
      });
      await joining.connect(grant.url, grant.token, { autoSubscribe: false });
      if (disposed || viewRefs.size === 0) {
        leave(joining);
        return;
      }
      viewerRoom = joining;
      for (const identity of viewRefs.keys()) joining.setScreenShareSubscribed(identity, true);
    } catch (error) {
      console.warn(
        (options.failureText ?? 'bodycam viewer connect failed') + ':',
        withoutToken(error, token),
      );
      if (room) leave(room);
      options.onConnectFailed?.();
    } finally {
      viewerConnecting = false;
      if (connectAgain) {
        connectAgain = false;
        if (!disposed && viewRefs.size > 0 && !viewerRoom) void connectViewer();
      }
    }
  }

  return {
    acquireView(identity) {
      if (!options.canView()) return;
      cancelLeave();
      viewRefs.set(identity, (viewRefs.get(identity) ?? 0) + 1);
      if (viewerRoom) viewerRoom.setScreenShareSubscribed(identity, true);
      else void connectViewer();
    },
    releaseView(identity) {
      const count = viewRefs.get(identity);
      if (count === undefined) return;
      if (count > 1) {
        viewRefs.set(identity, count - 1);
        return;
      }
      viewRefs.delete(identity);
      viewerRoom?.setScreenShareSubscribed(identity, false);
      setViewTracks(identity, undefined);
      if (viewRefs.size > 0 || !viewerRoom) return;
      const room = viewerRoom;
      if (!options.leaveAfterMs) leave(room);
      else
        leaveTimer = setTimeout(() => {
          if (viewRefs.size === 0 && viewerRoom === room) leave(room);
        }, options.leaveAfterMs);
    },
    videoTrackFor: (identity) => viewTracks[identity],
    connectIfWanted() {
      if (viewerConnecting) connectAgain = true;
      else if (viewRefs.size > 0 && !viewerRoom) void connectViewer();
    },
    dispose() {
      cancelLeave();
      disposed = true;
      if (viewerRoom) leave(viewerRoom);
    },
  };
}
