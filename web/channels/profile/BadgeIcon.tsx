// A badge's icon: one filled path on a 256-unit square, drawn in the badge's colour.
import { BADGE_COLORS, type BadgeId } from './badges';

const ICON_PATHS: Record<BadgeId, string> = {
  // A five-pointed star.
  contributor: 'M128 16l33 67 74 11-54 52 13 74-66-35-66 35 13-74-54-52 74-11z',
  // A map folded in three panels.
  cartographer: 'M24 56l64-24 80 24 64-24v168l-64 24-80-24-64 24zM96 58v140l64 19V77z',
  // A beetle: head, body split down the middle, three legs a side.
  bughunter:
    'M104 40h48v24h-48zM72 88h112v96a56 56 0 0 1-112 0zM124 88v152h8V88zM28 104l40 16-6 14-40-16zM228 104l-40 16 6 14 40-16zM24 156h44v16H24zM188 156h44v16h-44zM28 224l40-24 8 14-40 24zM228 224l-40-24-8 14 40 24z',
  // A mortarboard with its tassel.
  mentor: 'M128 40l120 48-120 48L8 88zM56 120l72 29 72-29v52c0 24-144 24-144 0zM224 96h12v72h-12z',
  // A screen with a play mark.
  creator:
    'M32 56h192a16 16 0 0 1 16 16v112a16 16 0 0 1-16 16H32a16 16 0 0 1-16-16V72a16 16 0 0 1 16-16zM104 92v72l64-36z',
  // A calendar page.
  events:
    'M40 56h176v168H40zM40 56h176v40H40zM72 32h20v40H72zM164 32h20v40h-20zM72 124h32v32H72zM152 124h32v32h-32zM72 176h32v32H72z',
  // A pen nib.
  designer: 'M128 16l72 104-40 120H96L56 120zM120 112a8 8 0 1 0 16 0 8 8 0 1 0-16 0zM124 120h8v96h-8z',
  // A loudhailer.
  announcer: 'M24 104h40l120-64v176L64 152H24zM64 152l16 64h32l-16-56zM200 96h32v64h-32z',
  // A shield.
  staff: 'M128 16l96 32v64c0 64-40 112-96 128-56-16-96-64-96-128V48z',
  // A medal on its ribbon.
  veteran: 'M72 16h40l32 72h-40zM184 16h-40l-32 72h40zM128 96a72 72 0 1 1 0 144 72 72 0 0 1 0-144z',
  // A flask.
  beta: 'M96 24h64v16h-8v64l72 112a16 16 0 0 1-14 24H46a16 16 0 0 1-14-24l72-112V40h-8z',
};

export function BadgeIcon(props: { id: BadgeId; size?: number }) {
  const size = () => props.size ?? 16;
  return (
    <svg
      viewBox="0 0 256 256"
      width={size()}
      height={size()}
      aria-hidden="true"
      data-badge-icon={props.id}
      style={{ color: BADGE_COLORS[props.id] }}
    >
      <path d={ICON_PATHS[props.id]} fill="currentColor" fill-rule="evenodd" />
    </svg>
  );
}
