// What a test may change in the fake service, callable in the same process
// (`service.control`) or over HTTP as POST /__control/<name> with the
// arguments as a JSON list, for a test that runs the service as a program.
import { randomUUID } from 'node:crypto';
import { addAccount, authStateOf, createSession, resetAuthState } from './auth.mjs';
import { areasControl, emptyAreas } from './routes/areas.mjs';
import { backupControl, emptyBackups } from './routes/backups.mjs';
import { betaControl, emptyBeta } from './routes/beta.mjs';
import { betaBoardControl, emptyBetaBoard } from './routes/betaBoard.mjs';
import { badgeControl, emptyBadges } from './routes/badges.mjs';
import { bodycamControl, emptyBodycam } from './routes/bodycam.mjs';
import { channelControl, emptyChannels } from './routes/channels.mjs';
import { chatControl, emptyChat } from './routes/chat.mjs';
import { dispatchControl, emptyDispatch } from './routes/dispatch.mjs';
import { emptyFeedback, feedbackControl } from './routes/feedback.mjs';
import { emptyGifs, gifControl } from './routes/gifs.mjs';
import { emptyMapImage, mapImageControl } from './routes/mapImage.mjs';
import { soundControl } from './routes/sounds.mjs';
import { emptyMembers, memberControl } from './routes/members.mjs';
import { emptyModeration, moderationControl } from './routes/moderation.mjs';
import { emptyOwner, ownerControl } from './routes/owner.mjs';
import { emptyProfiles, profileControl } from './routes/profiles.mjs';
import { emptyProfileStyles, profileStyleControl } from './routes/profileStyle.mjs';
import { emptyProposals, proposalControl } from './routes/proposals.mjs';
import { emptyRoads, roadsControl } from './routes/roads.mjs';
import { roleControl } from './routes/roles.mjs';
import { emptyTestBots, testBotControl } from './routes/testBots.mjs';
import { emptyTiles, tileControl } from './routes/tiles.mjs';
import { emptyUpdater, updaterControl } from './routes/updater.mjs';
import { emptyUploads, uploadControl } from './routes/uploads.mjs';
import { emptyWhispers, whisperControl } from './routes/whisper.mjs';
import { allowedAccess, emptyRoles, emptyVoice } from './state.mjs';

export function createControl(state) {
  const control = {
    /**
     * Signs `member` ({ id, name, ... }) in as the only signed-in member and
     * answers the bearer token of the new session; null signs everyone out.
     */
    setMember(member, token = member ? 'fake-session-' + randomUUID() : null) {
      authStateOf(state).sessions.clear();
      for (const socket of state.sockets) socket.close(1000, 'signed out');
      return member ? control.addMember(member, token) : null;
    },
    /**
     * Signs `member` in beside those already signed in; answers the bearer token of its new session, which
     * `details` may give a `userAgent` and `ipAddress`. A new member has its Discord and Roblox accounts
     * linked, as members of a community have; `robloxLinked: false` leaves Roblox out.
     */
    addMember({ robloxLinked = true, ...member }, token = 'fake-session-' + randomUUID(), details = {}) {
      const auth = authStateOf(state);
      const now = new Date().toISOString();
      const user = {
        email: member.id + '@corvane.test',
        emailVerified: true,
        image: null,
        role: 'user',
        banned: false,
        createdAt: now,
        updatedAt: now,
        ...member,
      };
      if (!auth.users.has(user.id)) {
        addAccount(auth, user.id, 'discord', 'discord-' + user.id);
        if (robloxLinked) addAccount(auth, user.id, 'roblox', 'roblox-' + user.id);
      }
      auth.users.set(user.id, user);
      return createSession(state, user.id, token, details);
    },
    /**
     * The members the provider page lists to sign in as: Discord profiles { accountId, name, email, image }; an
     * empty list lets the page sign in `providerProfiles.discord` at once again.
     */
    setProviderChoices(profiles) {
      authStateOf(state).providerChoices = structuredClone(profiles);
    },
    /** Changes fields of the access answer: allowed, linked, appBlocked, team, legal versions... */
    setAccess(fields) {
      Object.assign(state.access, fields);
      return state.access;
    },
    /** The ids of the roles the member may preview. */
    setPreviewable(roleIds) {
      state.roles.previewable = roleIds;
    },
    /** Starts a role preview with these role ids, or ends it with null. */
    setPreview(roleIds) {
      state.roles.preview = roleIds;
    },
    /** Makes `METHOD path` answer `status` with `body` until `allow` is called for it (not the sign-in routes). */
    refuse(method, path, status, body = { code: 'refused' }) {
      state.refusals.set(method.toUpperCase() + ' ' + path, { status, body });
    },
    allow(method, path) {
      state.refusals.delete(method.toUpperCase() + ' ' + path);
    },
    /**
     * Makes the voice token of `channelId` answer `status` with {error} ("Channel full", "Missing permission
     * to connect", "Restricted access", ...), or with no body when `error` is null; `status` null lets it
     * answer again.
     */
    refuseVoice(channelId, status, error = null) {
      if (status === null) state.voice.refusals.delete(channelId);
      else state.voice.refusals.set(channelId, { status, error });
    },
    /** Hands out `url` instead of a memory room for `channelId`'s tokens (a LiveKit server's, say). */
    setVoiceUrl(channelId, url) {
      state.voice.urls.set(channelId, url);
    },
    /** The voice tokens handed out so far: [{ channelId, reserve }], oldest first. */
    voiceTokens() {
      return state.voice.tokens;
    },
    /** Sends one realtime message to every open connection; answers how many got it. */
    push(message) {
      const text = JSON.stringify(message);
      for (const socket of state.sockets) socket.send(text);
      return state.sockets.size;
    },
    /** Back to the start: nobody signed in or known, access allowed, no roles, no refusals. */
    reset() {
      control.setMember(null);
      resetAuthState(state);
      state.access = allowedAccess();
      state.roles = emptyRoles();
      state.voice = emptyVoice();
      state.refusals.clear();
      state.chat = emptyChat();
      state.dispatch = emptyDispatch();
      state.channels = emptyChannels();
      state.members = emptyMembers();
      state.tiles = emptyTiles();
      state.mapImage = emptyMapImage();
      state.whispers = emptyWhispers();
      state.preferences = new Map();
      state.profiles = emptyProfiles();
      state.bodycam = emptyBodycam();
      state.roads = emptyRoads();
      state.areas = emptyAreas();
      state.soundRequests = [];
      state.moderation = emptyModeration();
      state.testBots = emptyTestBots();
      state.owner = emptyOwner();
      state.backups = emptyBackups();
      state.badges = emptyBadges();
      state.gifs = emptyGifs();
      state.updater = emptyUpdater();
      state.uploads = emptyUploads();
      state.feedback = emptyFeedback();
      state.betaBoard = emptyBetaBoard();
      state.beta = emptyBeta();
      state.profileStyles = emptyProfileStyles();
      state.structureProposals = emptyProposals();
    },
    ...chatControl(state),
    ...dispatchControl(state),
    ...channelControl(state),
    ...roleControl(state),
    ...memberControl(state),
    ...tileControl(state),
    ...mapImageControl(state),
    ...whisperControl(state),
    ...profileControl(state),
    ...bodycamControl(state),
    ...roadsControl(state),
    ...areasControl(state),
    ...soundControl(state),
    ...moderationControl(state),
    ...testBotControl(state),
    ...ownerControl(state),
    ...backupControl(state),
    ...badgeControl(state),
    ...gifControl(state),
    ...updaterControl(state),
    ...uploadControl(state),
    ...feedbackControl(state),
    ...betaBoardControl(state),
    ...betaControl(state),
    ...profileStyleControl(state),
    ...proposalControl(state),
  };
  return control;
}

export function controlRoutes(control) {
  return Object.keys(control).map((name) => ({
    method: 'POST',
    path: '/__control/' + name,
    control: true,
    handle: ({ body }) => ({ result: control[name](...(Array.isArray(body) ? body : [])) ?? null }),
  }));
}
