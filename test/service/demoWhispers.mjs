// The demo's whisper shortcuts as the program's whisper file ("tolvo-whispers", version 1), which a member
// imports on the whispers page of the settings: channels named as in community.json become this run's ids.

/**
 * The file's text for the whispers of `demo` (as readDemo answers it), with `channels` mapping each channel's
 * name to its id; a whisper to a channel or member the demo does not hold stops it.
 */
export function demoWhisperFile(demo, channels) {
  const members = new Map(demo.members.members.map((member) => [member.id, member]));
  const whispers = demo.whispers.whispers.map(({ name, key, channels: names = [], member }) => {
    const entry = {
      name,
      bind: { code: key, ctrl: false, shift: false, alt: false },
      channelIds: names.map((channel) => {
        if (!(channel in channels)) throw new Error(`whispers.json: no channel is called ${channel}`);
        return channels[channel];
      }),
    };
    if (member === undefined) return entry;
    if (!members.has(member)) throw new Error(`whispers.json: no member ${member} in members.json`);
    return { ...entry, userId: member, userName: members.get(member).name };
  });
  return JSON.stringify({ type: 'tolvo-whispers', version: 1, whispers }, null, 2);
}
