// The access check: whether the signed-in member may use the app, which legal
// texts they accepted and which role preview runs; and the acceptance of the
// legal texts in force.
import { activePreview } from './roles.mjs';

export const routes = [
  {
    method: 'GET',
    path: '/access',
    signedIn: true,
    handle: ({ state }) => ({ ...state.access, rolePreview: activePreview(state) }),
  },
  {
    method: 'POST',
    path: '/api/account/accept-legal',
    signedIn: true,
    handle: ({ state, body }) => {
      // The texts may have changed since the member read them: they must read the new ones.
      if (body?.version !== state.access.currentLegalVersion) {
        return { status: 409, body: { code: 'legal_version_outdated' } };
      }
      if (body.ageConfirmed !== true) return { status: 400, body: { code: 'age_not_confirmed' } };
      state.access.acceptedLegalVersion = body.version;
      return { status: 204 };
    },
  },
];
