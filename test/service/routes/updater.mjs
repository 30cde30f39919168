// The release manifests the desktop program asks for, and the update packages they point to. A test decides
// what is offered (version, where the package fields sit, a broken first endpoint, an offer good for one
// download only) and which packages exist, with or without a length; every request is recorded with its
// authorization header, so that a test can see where the member's token went.
import { readFileSync } from 'node:fs';

/** The version of the program this tree builds, as its build names it. */
export const programVersion = readFileSync(new URL('../../../CMakeLists.txt', import.meta.url), 'utf8').match(
  /project\(corvane VERSION (\d+\.\d+\.\d+)/,
)[1];

export const emptyUpdater = () => ({ offer: null, packages: new Map(), requests: [] });

const updaterOf = (state) => (state.updater ??= emptyUpdater());

function record(state, request, url) {
  updaterOf(state).requests.push({
    path: url.pathname,
    authorization: request.headers.authorization ?? null,
  });
}

function manifestOf(offer) {
  const { version, url, signature, placement, platform, notes, pubDate } = offer;
  const manifest = { version, notes, pub_date: pubDate };
  if (placement === 'top') return { ...manifest, url, signature };
  return { ...manifest, platforms: { [platform]: { url, signature } } };
}

const manifest =
  (first) =>
  ({ state, request, url }) => {
    record(state, request, url);
    const { offer } = updaterOf(state);
    if (!offer) return { status: 404, body: { code: 'not_found' } };
    if (first && offer.brokenFirst)
      return { status: 200, bytes: Buffer.from('{"version": '), type: 'application/json' };
    return manifestOf(offer);
  };

export const routes = [
  { method: 'GET', path: '/updater/:target/:arch/latest.json', handle: manifest(true) },
  { method: 'GET', path: '/updater/latest.json', handle: manifest(false) },
  {
    method: 'GET',
    path: '/updates/packages/:name',
    handle: ({ state, request, url, params }) => {
      record(state, request, url);
      const updater = updaterOf(state);
      const found = updater.packages.get(params.name);
      if (!found) return { status: 404, body: { code: 'not_found' } };
      // An offer good for one download: from now on the manifests offer the version the program runs.
      if (updater.offer?.once)
        updater.offer = { ...updater.offer, version: updater.offer.afterwards, once: false };
      return {
        status: 200,
        bytes: found.bytes,
        type: 'application/octet-stream',
        withoutLength: !found.withLength,
      };
    },
  },
];

// An offer with the fields a test leaves out.
const offerOf = (offer) =>
  offer && {
    placement: 'platforms',
    platform: 'linux-x86_64',
    notes: 'Release ' + offer.version,
    pubDate: '2026-12-01T12:00:00Z',
    brokenFirst: false,
    once: false,
    afterwards: programVersion,
    ...offer,
  };

export const updaterControl = (state) => ({
  /**
   * Offers `version` with the package at `url` and its `signature` (the base64 of a signature file).
   * `placement` "platforms" puts the two under `platforms[platform]`, "top" at the top; `brokenFirst` makes the
   * first endpoint answer a broken JSON text; `once` offers it for one package download, after which the
   * manifests name `afterwards` (the version the program runs); null offers nothing.
   */
  offerUpdate(offer) {
    updaterOf(state).offer = offerOf(offer);
  },
  /**
   * Offers the version the program runs, as a service with no update does: the program's check finds nothing
   * newer and never asks for the package, which does not exist.
   */
  offerNoUpdate() {
    updaterOf(state).offer = offerOf({ version: programVersion, url: '/updates/packages/none', signature: 'none' });
  },
  /**
   * Serves the bytes given as base64, or the file at `file` as it is then, at "/updates/packages/<name>", with a
   * Content-Length unless told not to.
   */
  addUpdatePackage(name, { base64, file, withLength = true }) {
    const bytes = file ? readFileSync(file) : Buffer.from(base64, 'base64');
    updaterOf(state).packages.set(name, { bytes, withLength });
  },
  /** Every request for a manifest or a package, in order: { path, authorization }. */
  updateRequests: () => [...updaterOf(state).requests],
});
