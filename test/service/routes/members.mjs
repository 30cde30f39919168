// The game server's player list and the members connected now, as a test sets them: the service relays both
// from elsewhere, so the records are passed on as given, missing fields and all.
export const emptyMembers = () => ({ players: [], online: [] });

const membersOf = (state) => (state.members ??= emptyMembers());

export const routes = [
  { method: 'GET', path: '/api/players', signedIn: true, handle: ({ state }) => membersOf(state).players },
  {
    method: 'GET',
    path: '/api/online',
    signedIn: true,
    handle: ({ state }) => ({ users: membersOf(state).online }),
  },
];

export function memberControl(state) {
  return {
    /** The game server's players: records with Player, Team, Callsign, Permission, WantedStars, Location. */
    setPlayers(players) {
      membersOf(state).players = structuredClone(players);
    },
    /** The connected members: records with userId, name, avatar, channelId, roleIds, clients or platforms, since. */
    setOnline(users) {
      membersOf(state).online = structuredClone(users);
    },
  };
}
