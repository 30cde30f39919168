// Which character profile this run of the app plays as, and the one join of that profile's launch channel.
import { createEffect, createSignal } from 'solid-js';
import type { ChannelListItem } from '../../channels/channelTree';
import type { CharacterProfile } from '../../foundation/api/profilesClient';
import { isRecord } from '../../foundation/api/request';

export type LaunchProfile = Pick<
  CharacterProfile,
  'id' | 'status' | 'title' | 'name' | 'occupation' | 'defaultChannelId'
>;

export interface ProfileLaunchPorts {
  listProfiles(): Promise<unknown>;
  activateProfile(id: string): Promise<unknown>;
  setActiveProfileId(id: string | null): void;
  syncActiveProfile(profiles: readonly LaunchProfile[]): void;
  askOnLaunch(): boolean;
  channels(): readonly ChannelListItem[];
  channelsLoading(): boolean;
  joinChannel(channelId: string): unknown;
  notify(key: 'profileLaunch.channelGone' | 'profileLaunch.channelLocked'): void;
}

const textOr = (value: unknown, fallback = '') => (typeof value === 'string' ? value : fallback);

// The service's answer as profiles: anything but a list is none, and an entry without a text id is dropped.
export function readProfiles(answer: unknown): LaunchProfile[] {
  if (!Array.isArray(answer)) return [];
  return answer.filter(isRecord).flatMap((entry) =>
    typeof entry.id === 'string' && entry.id !== ''
      ? [
          {
            id: entry.id,
            status: textOr(entry.status),
            title: typeof entry.title === 'string' ? entry.title : null,
            name: textOr(entry.name),
            occupation: textOr(entry.occupation),
            defaultChannelId: typeof entry.defaultChannelId === 'string' ? entry.defaultChannelId : null,
          },
        ]
      : [],
  );
}

/** The text a profile's button shows: the title without surrounding blanks, or the name without a title. */
export const profileLabel = (profile: LaunchProfile) => profile.title?.trim() || profile.name;

/** Runs inside the caller's reactive owner for as long as the desktop layout is shown. */
export function createProfileLaunch(ports: ProfileLaunchPorts) {
  const [profiles, setProfiles] = createSignal<LaunchProfile[]>([]);
  const [decided, setDecided] = createSignal(false);
  let chosenId: string | null = null;
  let launchDone = false;
  let alive = true;

  const adopt = (list: LaunchProfile[]) => {
    if (!alive || decided()) return;
    setProfiles(list);
    ports.syncActiveProfile(list);
    if (!ports.askOnLaunch() || list.length < 2) setDecided(true);
  };
  // A list that cannot be loaded has no active profile, so nothing is asked and nothing is joined.
  void ports.listProfiles().then(
    (answer) => adopt(readProfiles(answer)),
    () => adopt([]),
  );

  function choose(profile: LaunchProfile) {
    if (profile.status === 'banned' || !asking()) return;
    ports.setActiveProfileId(profile.id);
    chosenId = profile.id;
    setDecided(true);
    if (profile.status !== 'active') ports.activateProfile(profile.id).catch(() => undefined);
  }

  function joinLaunchChannel() {
    launchDone = true;
    const list = profiles();
    const profile =
      chosenId !== null
        ? list.find((entry) => entry.id === chosenId)
        : list.find((entry) => entry.status === 'active');
    const channelId = profile?.defaultChannelId;
    if (!channelId) return;
    const channel = ports.channels().find((item) => item.type === 'channel' && item.id === channelId);
    if (channel?.type !== 'channel') return ports.notify('profileLaunch.channelGone');
    if (channel.canConnect === false) return ports.notify('profileLaunch.channelLocked');
    void ports.joinChannel(channelId);
  }

  createEffect(() => {
    if (launchDone || !decided() || ports.channelsLoading() || ports.channels().length === 0) return;
    joinLaunchChannel();
  });

  const asking = () => !decided() && profiles().length > 1;
  return {
    profiles,
    /** True while the member is asked to choose. */
    asking,
    choose,
    // Every dialog hears Escape even while closed; only an open question is answered by it.
    skip: () => {
      if (asking()) setDecided(true);
    },
    dispose: () => {
      alive = false;
    },
  };
}
