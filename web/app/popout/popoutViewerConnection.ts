// A pop-out's own viewer connection to the bodycam room, with the credentials the main window fetched for it.
// It stays 3 s after its last tile closes, so a tile opened again meanwhile keeps the picture. Credentials
// can be replaced (a viewer token expires): the newest are used at the next connection.
import { createBodycamViewer } from '../../bodycam/bodycamViewer';
import type { RemoteVideo } from '../../voice/rooms/RoomAdapter';
import type { ViewerCredentials } from './popoutTokens';

export const POPOUT_LEAVE_AFTER_MS = 3000;

export interface PopoutViewerConnection {
  acquireView(identity: string): void;
  releaseView(identity: string): void;
  videoTrackFor(identity: string): RemoteVideo | undefined;
  setCredentials(token: string, url: string): void;
  teardown(): void;
}

export function popoutViewerConnection(
  canView: () => boolean,
  onConnectFailed: () => void = () => undefined,
): PopoutViewerConnection {
  let credentials: ViewerCredentials | null = null;
  const viewer = createBodycamViewer({
    canView,
    viewToken: async () => credentials,
    leaveAfterMs: POPOUT_LEAVE_AFTER_MS,
    failureText: 'pop-out bodycam connect failed',
    onConnectFailed,
  });
  return {
    acquireView: viewer.acquireView,
    releaseView: viewer.releaseView,
    videoTrackFor: viewer.videoTrackFor,
    setCredentials(token, url) {
      if (credentials?.token === token && credentials.url === url) return;
      credentials = { token, url };
      viewer.connectIfWanted();
    },
    teardown: viewer.dispose,
  };
}
