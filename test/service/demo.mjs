// The demo community: what the data files under demo/ describe, put into a running fake service the way its
// members would have made it, through the service's own routes as each of them, so that anything the service
// would refuse stops the start with the refusal. `scripts/run` starts the service with it; tests start empty.
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { permissionMask } from './rights.mjs';
import { demoWhisperFile } from './demoWhispers.mjs';
import { callService } from './serviceCall.mjs';

export const DEMO_FOLDER = path.join(path.dirname(fileURLToPath(import.meta.url)), 'demo');
const FILES = ['members', 'community', 'chat', 'dispatch', 'areas', 'reviews', 'life', 'roads', 'whispers'];

/**
 * The data files of `folder`, each parsed: { members, community, chat, dispatch, areas, reviews, life, roads,
 * whispers }.
 */
export function readDemo(folder = DEMO_FOLDER) {
  return Object.fromEntries(
    FILES.map((name) => [name, JSON.parse(readFileSync(path.join(folder, name + '.json'), 'utf8'))]),
  );
}

const initials = (name) =>
  name
    .split(/\s+/)
    .map((word) => word[0])
    .join('')
    .slice(0, 2)
    .toUpperCase();

/** A member's picture: their initials on a disc of their colour, as an inline SVG. */
export function avatarOf({ name, colour }) {
  const svg =
    `<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64"><circle cx="32" cy="32" r="32" fill="${colour}"/>` +
    `<text x="32" y="41" font-family="sans-serif" font-size="26" font-weight="600" fill="#fff" text-anchor="middle">` +
    `${initials(name)}</text></svg>`;
  return 'data:image/svg+xml;base64,' + Buffer.from(svg).toString('base64');
}

const colourNumber = (hex) => Number.parseInt(hex.slice(1), 16);
const isArea = (area) =>
  typeof area?.name === 'string' &&
  Array.isArray(area.corners) &&
  area.corners.length >= 3 &&
  area.corners.every((corner) => corner.length === 2 && corner.every(Number.isFinite));

/** Checks the areas as the area editor keeps them: named, with three corners or more, each name once. */
function checkAreas({ regions, zones }) {
  const all = [...regions, ...zones];
  const bad = all.find((area) => !isArea(area));
  if (bad) throw new Error('areas.json: an area needs a name and three corners or more: ' + JSON.stringify(bad));
  const names = all.map((area) => area.name);
  const twice = names.find((name, index) => names.indexOf(name) !== index);
  if (twice) throw new Error('areas.json: two areas are called ' + twice);
}

/**
 * Fills `service` (as startService answers it) with the community of `demo` (as readDemo answers it); answers
 * { roles: name -> id of every role and group, channels: name -> id of every channel, tokens: member id -> session
 * token, whispers: the text of the program's whisper file for the demo's whisper shortcuts }.
 */
export async function loadDemo(service, demo = readDemo()) {
  const { control } = service;
  const members = demo.members.members;
  const owner = members.find((member) => member.owner);
  if (!owner) throw new Error('members.json: no member is the owner');
  const tokens = new Map();
  for (const member of members) {
    const { id, name, betaMember = false, gpsHelper = false } = member;
    const record = { id, name, image: avatarOf(member), bypass: member.owner === true, betaMember, gpsHelper };
    tokens.set(id, control.addMember(record));
  }
  const memberOf = (id) => {
    if (!tokens.has(id)) throw new Error('no member ' + id + ' in members.json');
    return members.find((member) => member.id === id);
  };
  const as = (memberId) => async (method, route, body, what) => {
    memberOf(memberId);
    const answer = await callService(service.origin, tokens.get(memberId), method, route, body);
    if (answer.status >= 300)
      throw new Error(`demo: ${what}: ${method} ${route} answered ${answer.status} ${JSON.stringify(answer.body)}`);
    return answer.body;
  };
  const asOwner = as(owner.id);
  // Name -> id, for the roles with their groups and for the channels.
  const roleIds = new Map();
  const channelIds = new Map();
  const lookUp = (ids, kind) => (name, file) => {
    if (!ids.has(name)) throw new Error(`${file}: no ${kind} is called ${name}`);
    return ids.get(name);
  };
  const roleOf = lookUp(roleIds, 'role or group');
  const channelOf = lookUp(channelIds, 'channel');

  const { community } = demo;
  control.setRoles([
    {
      id: 'everyone',
      name: '@everyone',
      color: 0,
      position: 99,
      permissions: permissionMask(community.everyone),
      deny: '0',
      icon: null,
      groupId: null,
      isEveryone: true,
    },
  ]);
  for (const { name, ...rules } of community.groups) {
    const group = await asOwner('POST', '/api/role-groups', { name, ...rules }, 'group ' + name);
    roleIds.set(name, group.id);
  }
  for (const [position, { name, color, rights, group }] of community.roles.entries()) {
    const body = { name, color: colourNumber(color), position, permissions: permissionMask(rights) };
    if (group) body.groupId = roleOf(group, 'community.json');
    roleIds.set(name, (await asOwner('POST', '/api/roles', body, 'role ' + name)).id);
  }
  for (const member of members) {
    for (const role of member.roles ?? []) {
      const route = `/api/roles/${roleOf(role, 'members.json')}/members`;
      await asOwner('POST', route, { userId: member.id }, `${member.id} in ${role}`);
    }
  }
  for (const category of community.categories) {
    const { id: categoryId } = await asOwner('POST', '/api/categories', { name: category.name }, category.name);
    for (const channel of category.channels) {
      const body = { name: channel.name, categoryId, userLimit: channel.limit ?? 0 };
      const { id } = await asOwner('POST', '/api/channels', body, 'channel ' + channel.name);
      channelIds.set(channel.name, id);
      if (channel.systemMessage)
        await asOwner('PUT', `/api/channels/${id}`, { systemMessage: channel.systemMessage }, channel.name);
      for (const [role, rights] of Object.entries(channel.deny ?? {})) {
        const override = {
          targetId: roleOf(role, 'community.json'),
          type: 'role',
          allow: '0',
          deny: permissionMask(rights),
        };
        await asOwner('PUT', `/api/channels/${id}/overrides`, override, `${channel.name} for ${role}`);
      }
      if (channel.locked) control.setChannelFlags(id, { locked: true });
    }
  }

  for (const member of members) {
    for (const [badge, note] of member.badges ?? [])
      await asOwner('PUT', `/api/admin/badges/${badge}/${member.id}`, { note }, `${badge} for ${member.id}`);
    if (!member.style) continue;
    await as(member.id)('PUT', '/api/profile/style', member.style, 'style of ' + member.id);
    // Their chat lines carry the name style, as the service adds it.
    const { style } = await as(member.id)('GET', '/api/profile/style', undefined, 'style of ' + member.id);
    control.setMessageFields(member.id, { nameStyle: style.name });
  }

  const { version } = await asOwner('GET', '/api/map/roads', undefined, 'the road network');
  await asOwner('PUT', '/api/admin/map/roads', { baseVersion: version, network: demo.roads }, 'roads.json');
  checkAreas(demo.areas);
  control.setMapAreas(demo.areas);

  const roomOf = (room) => (room === 'global' ? 'global' : 'channel_' + channelOf(room, 'chat.json'));
  for (const line of demo.chat.history) {
    memberOf(line.from);
    if (typeof line.text !== 'string' || line.text.trim() === '' || line.text.length > 2000)
      throw new Error('chat.json: a line needs a text of at most 2000 characters');
    control.postAs(line.from, roomOf(line.room), line.text, Date.now() - line.minutesAgo * 60_000);
  }
  for (const { member, ...status } of demo.dispatch.duty) {
    memberOf(member);
    control.listFrameAs(member, { t: 'duty', ...status });
  }
  for (const { by, ...bolo } of demo.dispatch.bolos) {
    memberOf(by);
    if (!control.listFrameAs(by, { t: 'bolo', ...bolo }))
      throw new Error(`dispatch.json: ${by} may not post a BOLO (no "Manage BOLO")`);
  }

  const inVoice = (member) => ({
    userId: member.id,
    name: member.name,
    avatar: avatarOf(member),
    channelId: member.channel ? channelOf(member.channel, 'members.json') : null,
    muted: false,
    deafened: false,
    speaking: false,
    whisperingTo: [],
  });
  const others = members.filter((member) => member !== owner);
  control.setResidents(others.map(inVoice));
  const since = Date.now() - 30 * 60_000;
  control.setOnline(
    others.map((member) => ({
      ...inVoice(member),
      roleIds: (member.roles ?? []).map((role) => roleIds.get(role)),
      platforms: ['desktop'],
      since,
    })),
  );

  const { reviews } = demo;
  const { from: reporter, ...report } = reviews.feedback;
  await as(reporter)('POST', '/api/feedback', report, 'the feedback report');
  const { from: applicant, ...application } = reviews.betaApplication;
  await as(applicant)('POST', '/api/beta/apply', application, 'the beta application');
  const { from: proposer, ...proposal } = reviews.structureProposal;
  await as(proposer)('POST', '/api/structure-proposals', { kind: 'structure', ...proposal }, 'the proposal');
  await as(reviews.roadProposal.from)(
    'POST',
    '/api/map/roads/proposals',
    roadProposalOf(reviews.roadProposal, demo.roads, version + 1),
    'the road proposal',
  );
  const { from: announcer, ...notes } = reviews.releaseNotes;
  await as(announcer)('POST', '/api/beta/posts', { kind: 'announcement', ...notes }, 'the release notes');

  control.setProviderChoices(
    [owner, ...others].map((member) => ({
      accountId: 'discord-' + member.id,
      name: member.name,
      email: member.id + '@corvane.test',
      image: avatarOf(member),
    })),
  );
  const channels = Object.fromEntries(channelIds);
  return {
    roles: Object.fromEntries(roleIds),
    channels,
    tokens: Object.fromEntries(tokens),
    whispers: demoWhisperFile(demo, channels),
  };
}

// A road proposal adds one node and the road that joins it to the node at `joins`.
function roadProposalOf({ note, node, joins, name }, network, baseVersion) {
  const at = network.nodes.find((candidate) => candidate.x === joins[0] && candidate.y === joins[1]);
  if (!at) throw new Error('reviews.json: the road proposal joins no node at ' + joins);
  const nodeId = Math.max(...network.nodes.map((each) => each.id)) + 1;
  const edgeId = Math.max(...network.edges.map((each) => each.id)) + 1;
  return {
    baseVersion,
    note,
    changes: {
      nodes: [{ before: null, after: { id: nodeId, ...node } }],
      edges: [{ before: null, after: { id: edgeId, a: at.id, b: nodeId, name, speed: 20 } }],
    },
  };
}
