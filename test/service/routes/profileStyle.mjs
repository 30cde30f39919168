// Beta testers' profile styles and the owner's banner review. A tester changes the theme colours and name
// style with a patch of checked fields, sends one of their own "banner" uploads for review, and withdraws or
// removes it; the owner lists pending or approved banners and approves, rejects or takes one down. A decision
// on a banner that is no longer where the owner saw it is refused with 409. The tester hears "profile-style"
// with the outcome; the owners hear "banner-review" after every change of the pending list.
import { authStateOf } from '../auth.mjs';
import { bad } from './replies.mjs';
import { sendToMember, sendToOwners } from './chat.mjs';
import { emptyUploads } from './uploads.mjs';

const FONTS = ['rounded', 'script', 'comic', 'pixel', 'gothic', 'horror', 'scifi', 'marker', 'serif', 'retro', 'block'];
const EFFECTS = ['solid', 'gradient', 'neon', 'toon', 'pop', 'gummy', 'prism'];
const HEX_COLOUR = /^#[0-9a-fA-F]{6}$/;
const REASON_MAX = 500;

export const emptyProfileStyles = () => ({
  // userId -> the stored style record
  styles: new Map(),
});

const stylesOf = (state) => (state.profileStyles ??= emptyProfileStyles());
const uploadsOf = (state) => (state.uploads ??= emptyUploads());

const blankStyle = () => ({
  primaryColor: null,
  accentColor: null,
  name: null,
  bannerId: null,
  pendingBannerId: null,
  pendingAt: null,
  rejectedAt: null,
  rejectReason: null,
});

function styleOf(state, userId) {
  const { styles } = stylesOf(state);
  if (!styles.has(userId)) styles.set(userId, blankStyle());
  return styles.get(userId);
}

/** The style `userId` stored, or null for a member who never changed theirs. */
export const storedStyle = (state, userId) => stylesOf(state).styles.get(userId) ?? null;

const isColourOrNull = (value) => value === null || (typeof value === 'string' && HEX_COLOUR.test(value));
const oneOfOrNull = (list) => (value) => value === null || list.includes(value);

const patchFields = {
  primaryColor: isColourOrNull,
  accentColor: isColourOrNull,
  nameFont: oneOfOrNull(FONTS),
  nameEffect: oneOfOrNull(EFFECTS),
  nameColor1: isColourOrNull,
  nameColor2: isColourOrNull,
};
const nameFields = { nameFont: 'font', nameEffect: 'effect', nameColor1: 'color1', nameColor2: 'color2' };

const stored = (value) => (typeof value === 'string' && value.startsWith('#') ? value.toLowerCase() : value);

function patchStyle({ state, member, body }) {
  if (body === null || typeof body !== 'object' || Array.isArray(body)) return bad('the body is not an object');
  for (const [field, value] of Object.entries(body)) {
    if (!Object.hasOwn(patchFields, field)) return bad(`${field} cannot be changed`);
    if (!patchFields[field](value)) return bad(`${field} is not valid`);
  }
  const style = styleOf(state, member.id);
  const name = { font: null, effect: null, color1: null, color2: null, ...style.name };
  for (const [field, value] of Object.entries(body)) {
    if (Object.hasOwn(nameFields, field)) name[nameFields[field]] = stored(value);
    else style[field] = stored(value);
  }
  style.name = Object.values(name).some((value) => value !== null) ? name : null;
  return { style };
}

const tellOwners = (state) => sendToOwners(state, { t: 'banner-review' });

function submitBanner({ state, member, body }) {
  const uploadId = body?.uploadId;
  if (typeof uploadId !== 'string') return bad('uploadId is not valid');
  const upload = uploadsOf(state).items.get(uploadId);
  if (!upload || upload.purpose !== 'banner' || upload.userId !== member.id)
    return { status: 409, body: { code: 'conflict', error: 'that upload is not your banner' } };
  const style = styleOf(state, member.id);
  Object.assign(style, { pendingBannerId: uploadId, pendingAt: new Date().toISOString() });
  tellOwners(state);
  return { style };
}

function removeBanner({ state, member, url }) {
  const style = styleOf(state, member.id);
  if (url.searchParams.get('pending') === '1') {
    Object.assign(style, { pendingBannerId: null, pendingAt: null });
    tellOwners(state);
  } else {
    if (style.bannerId) uploadsOf(state).banners.delete(style.bannerId);
    style.bannerId = null;
  }
  return { style };
}

function entryOf(state, userId, style, id) {
  const user = authStateOf(state).users.get(userId);
  return {
    id,
    userId,
    userName: user?.name ?? userId,
    userImage: user?.image ?? null,
    submittedAt: id === style.pendingBannerId ? style.pendingAt : null,
    currentId: id === style.pendingBannerId ? style.bannerId : null,
    primaryColor: style.primaryColor,
    accentColor: style.accentColor,
  };
}

function listBanners({ state, url }) {
  const filter = url.searchParams.get('filter');
  if (filter !== 'pending' && filter !== 'approved') return bad('filter is not valid');
  const field = filter === 'pending' ? 'pendingBannerId' : 'bannerId';
  const all = [...stylesOf(state).styles.entries()];
  const banners = all
    .filter(([, style]) => style[field])
    .map(([userId, style]) => entryOf(state, userId, style, style[field]));
  return { banners, pending: all.filter(([, style]) => style.pendingBannerId).length };
}

const changed = { status: 409, body: { code: 'conflict', error: 'that banner changed in the meantime' } };

function reviewBanner({ state, params, body }) {
  const { decision, reason = null } = body ?? {};
  if (decision !== 'approve' && decision !== 'reject') return bad('decision is not valid');
  if (reason !== null && (typeof reason !== 'string' || reason.length > REASON_MAX)) return bad('reason is not valid');
  const found = [...stylesOf(state).styles.entries()].find(
    ([, style]) => style.pendingBannerId === params.id || style.bannerId === params.id,
  );
  if (!found) return changed;
  const [userId, style] = found;
  const uploads = uploadsOf(state);
  const pending = style.pendingBannerId === params.id;
  if (!pending && decision === 'approve') return changed;
  let outcome;
  if (decision === 'approve') {
    if (style.bannerId) uploads.banners.delete(style.bannerId);
    uploads.banners.set(params.id, params.id);
    Object.assign(style, {
      bannerId: params.id,
      pendingBannerId: null,
      pendingAt: null,
      rejectedAt: null,
      rejectReason: null,
    });
    outcome = 'approved';
  } else {
    uploads.items.delete(params.id);
    uploads.banners.delete(params.id);
    const rejection = { rejectedAt: new Date().toISOString(), rejectReason: reason };
    Object.assign(style, pending ? { pendingBannerId: null, pendingAt: null } : { bannerId: null }, rejection);
    outcome = pending ? 'rejected' : 'removed';
  }
  sendToMember(state, userId, { t: 'profile-style', banner: outcome });
  tellOwners(state);
  return { status: 204 };
}

export const routes = [
  {
    method: 'GET',
    path: '/api/profile/style',
    betaMember: true,
    handle: ({ state, member }) => ({ style: styleOf(state, member.id) }),
  },
  { method: 'PUT', path: '/api/profile/style', betaMember: true, handle: patchStyle },
  { method: 'PUT', path: '/api/profile/style/banner', betaMember: true, handle: submitBanner },
  { method: 'DELETE', path: '/api/profile/style/banner', betaMember: true, handle: removeBanner },
  { method: 'GET', path: '/api/admin/banners', owner: true, handle: listBanners },
  { method: 'PUT', path: '/api/admin/banners/:id', owner: true, handle: reviewBanner },
];

export function profileStyleControl(state) {
  return {
    /** The stored style of `userId`, as GET /api/profile/style answers it. */
    profileStyle(userId) {
      return styleOf(state, userId);
    },
  };
}
