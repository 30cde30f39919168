// A channel's icon on the phone: a picture only from an http or https address, else the icon's text, else a
// padlock for a locked channel or a microphone.
import { Match, Switch } from 'solid-js';
import { isPictureIcon } from '../ChannelIcon';
import type { ChannelItem } from '../channelTree';
import { LOCK_ICON, MIC_ICON } from '../../foundation/uiKit/iconPaths';
import { PathIcon } from '../../foundation/uiKit/layout';
import { isWebAddress } from './mentionText';

export function MobileChannelIcon(props: { channel: Pick<ChannelItem, 'icon' | 'locked'> }) {
  const icon = () => props.channel.icon?.trim() ?? '';
  return (
    <Switch fallback={<PathIcon d={props.channel.locked ? LOCK_ICON : MIC_ICON} class="size-5 shrink-0" />}>
      <Match when={isWebAddress(icon())}>
        <img src={icon()} alt="" class="size-5 shrink-0 rounded object-cover" />
      </Match>
      <Match when={icon() !== '' && !isPictureIcon(icon())}>
        <span class="shrink-0">{icon()}</span>
      </Match>
    </Switch>
  );
}
