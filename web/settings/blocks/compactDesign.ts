// The compact "ts3" design draws square corners and leaves previews out.
import { useDesign } from '../../preferences/ThemeProvider';

export function useCompactDesign(): () => boolean {
  const design = useDesign();
  return () => design() === 'ts3';
}

/** The corners of a panel: rounded, or square in the compact design. */
export const panelCorners = (compact: boolean) => (compact ? 'rounded-none' : 'rounded-xl');
