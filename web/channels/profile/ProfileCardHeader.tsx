// The top of a profile card: with a banner or card colours, the banner strip with the avatar overlapping its
// lower edge and the badges at the right; otherwise a smaller avatar beside the name block.
import { Show, type JSX } from 'solid-js';
import { Avatar } from '../../foundation/uiKit/Avatar';
import type { MemberBadge } from './badges';
import { BadgeRow } from './BadgeRow';
import { BannerFrame } from './BannerFrame';
import { cardColors, readStyle, type ProfileStyle } from './profileInfo';

export const CARD_BADGE_MAX = 6;

export interface ProfileCardHeaderProps {
  name: string;
  avatar?: string;
  badges: MemberBadge[];
  style: ProfileStyle | unknown;
  pendingId?: string | null;
  /** Shown over the banner, as a review screen marks it. */
  bannerTag?: JSX.Element;
  children?: JSX.Element;
}

/** The card's frame: a 2 px border running from the primary to the accent colour over a dark fill. */
export function cardFrameStyle(style: ProfileStyle | unknown): JSX.CSSProperties | undefined {
  const colours = cardColors(readStyle(style));
  if (!colours) return undefined;
  const fill = 'linear-gradient(rgba(14, 14, 17, 0.74), rgba(14, 14, 17, 0.74))';
  return {
    border: '2px solid transparent',
    background: `${fill} padding-box, linear-gradient(180deg, ${colours.primary}, ${colours.accent}) border-box`,
  };
}

export function ProfileCardHeader(props: ProfileCardHeaderProps) {
  const style = () => readStyle(props.style);
  const banner = () => !!props.pendingId || !!style().bannerId || cardColors(style()) !== null;
  return (
    <Show
      when={banner()}
      fallback={
        <div data-card-header="plain" class="flex gap-3 p-3">
          <Avatar name={props.name} src={props.avatar} size={48} />
          <div class="min-w-0 flex-1 space-y-1">
            {props.children}
            <BadgeRow badges={props.badges} max={CARD_BADGE_MAX} />
          </div>
        </div>
      }
    >
      <div data-card-header="banner">
        <BannerFrame style={props.style} pendingId={props.pendingId}>
          {props.bannerTag}
        </BannerFrame>
        <div class="relative flex items-end justify-between px-3">
          <Avatar name={props.name} src={props.avatar} size={64} class="-mt-8 ring-4 ring-neutral-900" />
          <div class="pb-1">
            <BadgeRow badges={props.badges} max={CARD_BADGE_MAX} />
          </div>
        </div>
        <div class="px-3 pt-1">{props.children}</div>
      </div>
    </Show>
  );
}
