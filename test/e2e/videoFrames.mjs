// How many pictures ffmpeg decodes from the first video stream of a file, as a player would show them.
import { execFileSync } from 'node:child_process';

const countArgs = ['-v', 'error', '-count_frames', '-select_streams', 'v:0', '-show_entries', 'stream=nb_read_frames'];

export const decodedVideoFrames = (file) =>
  Number(execFileSync('ffprobe', [...countArgs, '-of', 'csv=p=0', file], { encoding: 'utf8' }).trim());
