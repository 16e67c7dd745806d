#!/bin/sh
# Makes the clips kel-sim serves under /media/: a test pattern with a tone as H.264/AAC MP4, and
# a tone as MP3, three seconds each, small enough to keep with the sources.
set -eu
cd "$(dirname "$0")"
ffmpeg -v error -y -f lavfi -i testsrc=size=160x120:rate=15 -f lavfi -i sine=frequency=440:sample_rate=22050 \
  -t 3 -c:v libx264 -preset veryfast -profile:v baseline -pix_fmt yuv420p -g 15 -crf 30 \
  -c:a aac -b:a 32k -ac 1 -movflags +faststart -map_metadata -1 -fflags +bitexact clip.mp4
ffmpeg -v error -y -f lavfi -i sine=frequency=660:sample_rate=22050 -t 3 -c:a libmp3lame -b:a 32k -ac 1 \
  -map_metadata -1 -fflags +bitexact tone.mp3
